// The store file reader: whatever prefs.json holds, loading must not crash,
// and what it kept must survive a flush and a reload unchanged.
#include <cstdlib>
#include <filesystem>

#include "engine/prefs_store.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = hd::fuzz::scratchDir() / "store";
  std::error_code ec;
  fs::remove_all(dir, ec);
  hd::fuzz::writeFile(dir / "prefs.json", data, size);

  hd::PrefsStore store(dir, nullptr);
  auto kept = store.values();
  store.setInt("fuzz.marker", 1);  // forces a write
  kept["fuzz.marker"] = 1;
  if (!store.flush()) std::abort();
  hd::PrefsStore again(dir, nullptr);
  if (again.values() != kept) std::abort();
  return 0;
}

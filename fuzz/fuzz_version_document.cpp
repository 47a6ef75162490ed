// The update check's version document reader.
#include <cstdlib>
#include <string>

#include "services/updates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hd::UpgradeSystem::GameData out;
  std::string error;
  const bool ok = hd::UpgradeSystem::parseGameData(text, out, error);
  if (!ok && error.empty()) std::abort();
  // The popup is given a few lines, never the whole document.
  if (ok && out.Description.size() > 1003) std::abort();
  return 0;
}

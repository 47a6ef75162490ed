// The settings reader: any text is either read or refused with a reason.
#include <cstdlib>
#include <string>

#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const hd::SettingsResult r = hd::parseSettings(text, "settings.json");
  if (!r.ok && r.error.empty()) std::abort();
  return 0;
}

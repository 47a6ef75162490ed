/*
 * Packs language codes into store integers and back, and decides which language the game starts
 * in. startLanguage passes the system's list to the catalogue only when the store is empty;
 * otherwise the stored value or English decides. chooseLanguage switches the engine first and
 * writes the store after it, so a refused language leaves the store as it was.
 */
#include "state/language_choice.h"

#include <cstdlib>

#include "engine/engine.h"
#include "engine/lang.h"
#include "engine/prefs_store.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

std::int32_t languageValue(std::string_view code) {
  if (!validLanguageCode(code)) return 0;
  std::int32_t v = 0;
  for (std::size_t i = 0; i < code.size(); ++i) v |= static_cast<std::int32_t>(code[i]) << (8 * i);
  return v;
}

std::string languageFromValue(std::int32_t value) {
  std::string code;
  // Lowest byte first: 28261 is 101 + 110 * 256, which gives 'e', 'n', then a zero byte that ends
  // the code "en".
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xff);
    if (!c) break;
    code += c;
  }
  // Packing the code again catches bytes behind the zero: 28261 + (1 << 24) also reads as "en" but
  // does not pack back to itself, so the result is empty.
  return validLanguageCode(code) && languageValue(code) == value ? code : std::string();
}

std::string startLanguage(const PrefsStore& prefs, const Catalogue& texts, const std::vector<std::string>& system) {
  if (prefs.has(keys::kLanguage)) {
    const std::string code = languageFromValue(prefs.getInt(keys::kLanguage, 0));
    if (!code.empty() && texts.hasLanguage(code)) return code;
    return std::string(kEnglish);
  }
  if (prefs.size() == 0) return texts.pick(system);
  return std::string(kEnglish);
}

bool chooseLanguage(World& world, Engine& engine, std::string_view code) {
  if (!engine.setLanguage(code)) return false;
  const std::int32_t v = languageValue(code);
  // A first start in English leaves the store empty, as it was before languages.
  const bool stored = world.prefs.has(keys::kLanguage);
  // A code that packs to 0 is not stored. Once the key exists, English is written like any other
  // change.
  if (v && (stored ? world.prefs.getInt(keys::kLanguage, 0) != v : code != kEnglish))
    world.prefs.setInt(keys::kLanguage, v);
  return true;
}

std::vector<std::string> systemLanguages() {
  std::vector<std::string> out;
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  // LANGUAGE counts only with a locale other than C set.
  const std::string all = env("LC_ALL"), messages = env("LC_MESSAGES"), lang = env("LANG");
  const std::string& locale = !all.empty() ? all : !messages.empty() ? messages : lang;
  if (!locale.empty() && locale != "C" && locale != "POSIX") {
    const std::string list = env("LANGUAGE");
    std::size_t start = 0;
    // "th:en" gives "th", then "en"; empty entries are skipped, and the locale itself follows as
    // the last wish.
    while (start <= list.size() && !list.empty()) {
      const std::size_t end = list.find(':', start);
      const std::string one = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!one.empty()) out.push_back(one);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    out.push_back(locale);
  }
  return out;
}

}  // namespace hd

/*
 * Turns a JSON settings text into a Settings value, starting from the defaults and replacing only
 * the keys that are present. loadSettings reads the file and passes its text to parseSettings,
 * which walks the keys through a Reader that collects one error and any number of warnings. An
 * error does not stop the walk, so the settings may be partly filled when ok is false; check ok
 * before using them.
 */
#include "state/settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/outside_file.h"

namespace hd {

using nlohmann::json;

namespace {

// Settings nest two levels ("ads": {...}); a little room for more.
constexpr int kMaxSettingsDepth = 8;

// Holds references to the result being built and to the file name, so it must not outlive either.
// The readers leave `out` at its default when the key is absent and count that as success.
struct Reader {
  SettingsResult& r;
  const std::string& file;

  // Keeps the first error only: later failures still return false but do not replace the message.
  // The false return lets a reader report and leave in one statement.
  bool fail(const std::string& msg) {
    if (r.ok) {
      r.ok = false;
      r.error = file + ": " + msg;
    }
    return false;
  }

  bool text(const json& j, const char* key, const std::string& path, std::string& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) return fail("key \"" + path + key + "\" must be a text");
    out = j[key].get<std::string>();
    return true;
  }
  bool flag(const json& j, const char* key, const std::string& path, bool& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) return fail("key \"" + path + key + "\" must be true or false");
    out = j[key].get<bool>();
    return true;
  }
  // Both bounds are included, so a volume of 0 or 1 passes.
  bool number(const json& j, const char* key, const std::string& path, double& out, double lo, double hi) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) return fail("key \"" + path + key + "\" must be a number");
    out = j[key].get<double>();
    if (out < lo || out > hi) return fail("key \"" + path + key + "\" is out of range");
    return true;
  }
  // An unknown key is a warning and leaves ok alone. Each list of known names must match the keys
  // read beside it: a key that is read but not listed would be applied and still be reported as
  // ignored.
  void unknown(const json& j, std::initializer_list<const char*> known, const std::string& path) {
    for (auto& [k, v] : j.items()) {
      bool found = false;
      for (const char* n : known) found = found || k == n;
      if (!found) r.warnings.push_back(file + ": unknown key \"" + path + k + "\" ignored");
    }
  }
  // False both for an absent section and for one of the wrong type, but only the second is an
  // error. Either way the caller skips the section's keys.
  bool section(const json& j, const char* key) {
    if (!j.contains(key)) return false;
    if (!j[key].is_object()) {
      fail("key \"" + std::string(key) + "\" must be an object");
      return false;
    }
    return true;
  }
};

}  // namespace

// `fileName` is used only in messages; nothing is opened here.
SettingsResult parseSettings(const std::string& textIn, const std::string& fileName) {
  SettingsResult r;
  json j;
  std::string error;
  std::size_t at = 0;
  if (!parseOutsideJson(textIn, j, error, JsonLimits{.maxDepth = kMaxSettingsDepth}, &at)) {
    r.ok = false;
    if (at == 0) {  // a number too large for a double: no place to show
      r.error = fileName + ": " + error;
      return r;
    }
    // Turn the byte offset into a line number for the message.
    std::size_t line = 1;
    for (std::size_t i = 0; i < textIn.size() && i + 1 < at; ++i)
      if (textIn[i] == '\n') ++line;
    r.error = fileName + ": line " + std::to_string(line) + ": " + error;
    return r;
  }
  Reader rd{r, fileName};
  if (!j.is_object()) {
    rd.fail("the settings must be a JSON object");
    return r;
  }
  Settings& s = r.settings;
  rd.text(j, "version_name", "", s.version_name);
  rd.text(j, "version_document_url", "", s.version_document_url);
  rd.text(j, "version_file_url", "", s.version_file_url);
  rd.text(j, "store_page_url", "", s.store_page_url);
  rd.text(j, "leaderboard_id", "", s.leaderboard_id);
  rd.flag(j, "open_urls", "", s.open_urls);
  rd.flag(j, "debug_overlay", "", s.debug_overlay);
  // The lower bound keeps a zero or negative step out.
  rd.number(j, "fixed_step", "", s.fixed_step, 0.001, 0.1);
  if (rd.section(j, "ads")) {
    const json& a = j["ads"];
    rd.text(a, "app_id", "ads.", s.ads.app_id);
    rd.text(a, "banner_id", "ads.", s.ads.banner_id);
    rd.text(a, "interstitial_id", "ads.", s.ads.interstitial_id);
    rd.text(a, "rewarded_id", "ads.", s.ads.rewarded_id);
    if (a.contains("video_seconds")) {
      // The type test comes first, so 5.0 is refused as not whole. The range is tested as long
      // long before the value narrows to int: 4294967301 fails here, where a 32-bit int would have
      // turned it into 5.
      if (!a["video_seconds"].is_number_integer() || a["video_seconds"].get<long long>() < 0 ||
          a["video_seconds"].get<long long>() > 600)
        rd.fail("key \"ads.video_seconds\" must be a whole number of seconds (0..600)");
      else
        s.ads.video_seconds = a["video_seconds"].get<int>();
    }
    rd.unknown(a, {"app_id", "banner_id", "interstitial_id", "rewarded_id", "video_seconds"}, "ads.");
  }
  if (rd.section(j, "games_service")) {
    rd.flag(j["games_service"], "enabled", "games_service.", s.games_service_enabled);
    rd.unknown(j["games_service"], {"enabled"}, "games_service.");
  }
  if (rd.section(j, "store")) {
    rd.flag(j["store"], "test_purchases", "store.", s.store_test_purchases);
    rd.unknown(j["store"], {"test_purchases"}, "store.");
  }
  if (rd.section(j, "audio")) {
    const json& a = j["audio"];
    rd.flag(a, "enabled", "audio.", s.audio.enabled);
    rd.number(a, "master", "audio.", s.audio.master, 0, 1);
    rd.number(a, "music", "audio.", s.audio.music, 0, 1);
    rd.number(a, "effects", "audio.", s.audio.effects, 0, 1);
    rd.unknown(a, {"enabled", "master", "music", "effects"}, "audio.");
  }
  // Section names count as known here; the keys inside them are checked by each section's own
  // call, with its prefix in the message.
  rd.unknown(j,
             {"version_name", "version_document_url", "version_file_url", "store_page_url", "leaderboard_id", "ads",
              "games_service", "store", "open_urls", "debug_overlay", "fixed_step", "audio"},
             "");
  return r;
}

// Gives plain defaults with ok true when an optional file is absent, an error when the file cannot
// be used, and otherwise whatever parseSettings makes of the text.
SettingsResult loadSettings(const std::filesystem::path& file, bool required) {
  SettingsResult r;
  std::error_code ec;
  const auto st = std::filesystem::status(file, ec);
  // Only an absent file at the default place means "no settings"; one that
  // is there but cannot be read is an error wherever it is.
  if (!std::filesystem::exists(st)) {
    if (required) {
      r.ok = false;
      r.error = file.string() + ": cannot open the settings file";
    }
    return r;
  }
  // Only a regular file of a sensible size: a device or a pipe given by
  // mistake would be read without end or block the start.
  const FileRead got = readOutsideFile(file, kMaxSettingsBytes);
  if (!got.ok()) {
    r.ok = false;
    switch (got.status) {
      case FileRead::Status::Folder:
        r.error = file.string() + ": is a folder, not a settings file";
        break;
      // Missing can still come up here if the file goes away between the status check and the
      // read; that is an error even when the file is not required.
      case FileRead::Status::Missing:
      case FileRead::Status::Unreadable:
        r.error = file.string() + ": cannot open the settings file";
        break;
      default:
        r.error = file.string() + ": " + got.problem(kMaxSettingsBytes);
    }
    return r;
  }
  return parseSettings(got.text, file.string());
}

std::filesystem::path defaultSettingsPath() {
  // An empty variable counts as unset. With neither variable set, the path is relative to the
  // working directory.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    return std::filesystem::path(x) / "harbour-days" / "settings.json";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".config" / "harbour-days" / "settings.json";
  return "settings.json";
}

}  // namespace hd

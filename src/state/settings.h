#pragma once
// Settings supplied by configuration (settings.json or --config FILE). Every
// key is optional; the defaults let the game run with no file at all.
#include <filesystem>
#include <string>
#include <vector>

namespace hd {

struct AdSettings {
  std::string app_id;
  std::string banner_id;
  std::string interstitial_id;
  std::string rewarded_id;
  int video_seconds = 5;
};

struct AudioSettings {
  bool enabled = true;
  double master = 1, music = 0.6, effects = 0.8;  // 0..1
};

struct Settings {
  std::string version_name = "1.0.0";
  std::string version_document_url;
  std::string version_file_url;
  std::string store_page_url;
  std::string leaderboard_id = "harbour-days-score";
  AdSettings ads;
  bool games_service_enabled = false;
  bool store_test_purchases = false;
  bool open_urls = true;
  bool debug_overlay = false;
  double fixed_step = 0.02;
  // The front end's, not the file's: false where the game is closed, never
  // quit (a browser page).
  bool quit_allowed = true;
  AudioSettings audio;
};

struct SettingsResult {
  Settings settings;
  bool ok = true;
  std::string error;                  // names the file and the line or the key
  std::vector<std::string> warnings;  // unknown keys
};

// Reads a settings file. A missing file at the default place is not an error
// (`required` false); a missing file given on the command line is.
SettingsResult loadSettings(const std::filesystem::path& file, bool required);
SettingsResult parseSettings(const std::string& text, const std::string& fileName);
std::filesystem::path defaultSettingsPath();

}  // namespace hd

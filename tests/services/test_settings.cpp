// The settings file: defaults, every key, and the messages of a bad file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "state/settings.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

TEST(Settings, EveryKeyIsRead) {
  const std::string text = R"({
    "version_name": "2.1", "version_document_url": "https://e.com/v.json",
    "version_file_url": "https://e.com/v.txt", "store_page_url": "https://store.example/details?id=hd",
    "leaderboard_id": "lb", "open_urls": false, "debug_overlay": true, "fixed_step": 0.01,
    "ads": {"app_id": "app", "banner_id": "ban", "interstitial_id": "int", "rewarded_id": "rew", "video_seconds": 0},
    "games_service": {"enabled": false}, "store": {"test_purchases": true},
    "audio": {"enabled": false, "master": 0.5, "music": 0, "effects": 1}
  })";
  const SettingsResult r = parseSettings(text, "cfg.json");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  const Settings& s = r.settings;
  EXPECT_EQ(s.version_name, "2.1");
  EXPECT_EQ(s.version_document_url, "https://e.com/v.json");
  EXPECT_EQ(s.version_file_url, "https://e.com/v.txt");
  EXPECT_EQ(s.store_page_url, "https://store.example/details?id=hd");
  EXPECT_EQ(s.leaderboard_id, "lb");
  EXPECT_FALSE(s.open_urls);
  EXPECT_TRUE(s.debug_overlay);
  EXPECT_DOUBLE_EQ(s.fixed_step, 0.01);
  EXPECT_EQ(s.ads.app_id, "app");
  EXPECT_EQ(s.ads.banner_id, "ban");
  EXPECT_EQ(s.ads.interstitial_id, "int");
  EXPECT_EQ(s.ads.rewarded_id, "rew");
  EXPECT_EQ(s.ads.video_seconds, 0);
  EXPECT_FALSE(s.games_service_enabled);
  EXPECT_TRUE(s.store_test_purchases);
  EXPECT_FALSE(s.audio.enabled);
  EXPECT_DOUBLE_EQ(s.audio.master, 0.5);
  EXPECT_DOUBLE_EQ(s.audio.music, 0);
  EXPECT_DOUBLE_EQ(s.audio.effects, 1);

  const SettingsResult empty = parseSettings("{}", "cfg.json");
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.settings.version_name, Settings{}.version_name);
  EXPECT_FALSE(empty.settings.games_service_enabled);
  EXPECT_FALSE(empty.settings.store_test_purchases);
  EXPECT_TRUE(empty.settings.open_urls);
  EXPECT_TRUE(empty.settings.audio.enabled);
  EXPECT_DOUBLE_EQ(empty.settings.audio.master, 1);
  EXPECT_DOUBLE_EQ(empty.settings.audio.music, 0.6);
  EXPECT_DOUBLE_EQ(empty.settings.audio.effects, 0.8);
}

TEST(Settings, BadFilesNameTheLineOrTheKey) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "cfg.json: line 1: not valid JSON"},
      {"{", "cfg.json: line 1: not valid JSON"},
      {"{\n  \"version_name\": \"1\",\n}", "cfg.json: line 3: not valid JSON"},
      {"222e222222\"22222{H\n\"s2", "cfg.json: not valid JSON"},  // number overflow, found by fuzzing
      {R"({"fixed_step": 1e999})", "cfg.json: not valid JSON"},
      {"[]", "cfg.json: the settings must be a JSON object"},
      {R"({"version_name": 1})", R"(cfg.json: key "version_name" must be a text)"},
      {R"({"store_page_url": null})", R"(cfg.json: key "store_page_url" must be a text)"},
      {R"({"open_urls": "yes"})", R"(cfg.json: key "open_urls" must be true or false)"},
      {R"({"fixed_step": "0.02"})", R"(cfg.json: key "fixed_step" must be a number)"},
      {R"({"fixed_step": 0})", R"(cfg.json: key "fixed_step" is out of range)"},
      {R"({"ads": []})", R"(cfg.json: key "ads" must be an object)"},
      {R"({"ads": {"rewarded_id": false}})", R"(cfg.json: key "ads.rewarded_id" must be a text)"},
      {R"({"ads": {"video_seconds": -1}})", R"(cfg.json: key "ads.video_seconds" must be a whole number)"},
      {R"({"ads": {"video_seconds": 2.5}})", R"(cfg.json: key "ads.video_seconds" must be a whole number)"},
      {R"({"ads": {"video_seconds": 601}})", R"(cfg.json: key "ads.video_seconds" must be a whole number)"},
      {R"({"ads": {"video_seconds": 18446744073709551615}})",
       R"(cfg.json: key "ads.video_seconds" must be a whole number)"},
      {R"({"games_service": {"enabled": 1}})", R"(cfg.json: key "games_service.enabled" must be true or false)"},
      {R"({"games_service": true})", R"(cfg.json: key "games_service" must be an object)"},
      {R"({"store": {"test_purchases": null}})", R"(cfg.json: key "store.test_purchases" must be true or false)"},
      {R"({"audio": 1})", R"(cfg.json: key "audio" must be an object)"},
      {R"({"audio": {"enabled": "no"}})", R"(cfg.json: key "audio.enabled" must be true or false)"},
      {R"({"audio": {"master": "1"}})", R"(cfg.json: key "audio.master" must be a number)"},
      {R"({"audio": {"music": 1.5}})", R"(cfg.json: key "audio.music" is out of range)"},
      {R"({"audio": {"effects": -0.1}})", R"(cfg.json: key "audio.effects" is out of range)"},
  };
  for (auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    const SettingsResult r = parseSettings(text, "cfg.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(message, 0), 0u) << r.error;
  }
  // Refused before anything is built: a deep value would be copied and
  // printed by recursion, and what follows a NUL byte was silently dropped.
  const std::pair<std::string, const char*> unbuilt[] = {
      {"{\"ads\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       "cfg.json: line 1: nested deeper than 8 levels"},
      {std::string("{\"open_urls\": true}\n\0{\"open_urls\": 3}", 37), "cfg.json: line 2: not valid JSON: a NUL byte"},
  };
  for (auto& [text, message] : unbuilt) {
    const SettingsResult r = parseSettings(text, "cfg.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error.rfind(message, 0), 0u) << r.error;
  }
}

// An unknown key is no reason to refuse the file: the known key beside it, video_seconds, still
// takes effect.
TEST(Settings, UnknownKeysWarnAndAreIgnored) {
  const SettingsResult r =
      parseSettings(R"({"colour": 1, "ads": {"video_seconds": 3, "skip": true}, "store": {"x": 1}})", "cfg.json");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.settings.ads.video_seconds, 3);
  // The order is part of the check: warnings from inside the groups come before those of the top
  // level, although "colour" is written first in the text.
  const std::vector<std::string> want = {R"(cfg.json: unknown key "ads.skip" ignored)",
                                         R"(cfg.json: unknown key "store.x" ignored)",
                                         R"(cfg.json: unknown key "colour" ignored)"};
  EXPECT_EQ(r.warnings, want);
}

// Gives each test its own new directory, so files left by one can't be found by another.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "hd-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The error code versions don't throw, which matters because locked.json exists in one test
    // only. Its permissions are given back before the directory is removed.
    std::error_code ec;
    fs::permissions(dir_ / "locked.json", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

// The second argument tells whether the file was asked for. Without it a missing file is fine and
// yields a good result; with it the same path is an error. Something that exists but can't be used
// is an error either way, so a player's settings aren't dropped without a word.
TEST_F(SettingsFileTest, MissingIsOnlyAnErrorWhenAskedFor) {
  const fs::path missing = dir_ / "none.json";
  EXPECT_TRUE(loadSettings(missing, false).ok);
  const SettingsResult asked = loadSettings(missing, true);
  EXPECT_FALSE(asked.ok);
  EXPECT_EQ(asked.error, missing.string() + ": cannot open the settings file");

  // A folder is found but isn't a settings file, so it fails even with false.
  const SettingsResult folder = loadSettings(dir_, false);
  EXPECT_FALSE(folder.ok);
  EXPECT_NE(folder.error.find("is a folder"), std::string::npos);

  std::ofstream(dir_ / "locked.json") << "{}";
  // With no permissions at all the file exists but can't be opened, which has to be told apart
  // from a missing one.
  fs::permissions(dir_ / "locked.json", fs::perms::none);
  if (::access((dir_ / "locked.json").c_str(), R_OK) != 0) {  // root reads anyway
    const SettingsResult locked = loadSettings(dir_ / "locked.json", false);
    EXPECT_FALSE(locked.ok);
    EXPECT_NE(locked.error.find("cannot open"), std::string::npos);
  }
}

// Runs the real program to check what parseSettings alone can't show: that a bad file ends the
// start with status 2 and that the message reaches the output.
TEST_F(SettingsFileTest, TheGameStopsWithStatusTwoOnABadFile) {
  std::ofstream(dir_ / "bad.json") << "{\n  \"ads\": {\"video_seconds\": \"five\"}\n}\n";
  // The single quotes keep paths with spaces in one piece in the shell. Errors are joined to the
  // normal output so that one pipe catches both, and the empty input keeps the program from
  // waiting for a terminal.
  const std::string cmd = std::string("'") + HD_GAME_BINARY + "' --headless --config '" + (dir_ / "bad.json").string() +
                          "' --data-dir '" + (dir_ / "data").string() + "' 2>&1 </dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  // The output is read to its end before pclose, so the program can't get stuck on a full pipe.
  std::string out;
  std::array<char, 512> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
  const int status = ::pclose(p);
  // The exit status has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(out.find("bad.json: key \"ads.video_seconds\" must be a whole number"), std::string::npos) << out;
}

}  // namespace
}  // namespace hd

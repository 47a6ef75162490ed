// The language in Settings: a tap on the language button shows the next
// frame in the next language, every label at once, and the choice is there
// again after a restart. A first start follows the system; a store from
// before languages starts in English.
#include <gtest/gtest.h>

#include <string>

#include "engine/lang.h"
#include "home/home_controller.h"
#include "state/language_choice.h"
#include "state/store_keys.h"
#include "support/game_harness.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

using testing::GameHarness;

GameOptions onDisk(const testing::TempDir& dir, std::vector<std::string> system = {}) {
  GameOptions o;
  o.dataDir = dir.path();
  o.systemLanguages = std::move(system);
  return o;
}

void openSettings(GameHarness& g) {
  g.store({{"FirstHome", 1}, {"Endofday", 2}});
  g.enterScene("Home");
  g.frames(1);
  GameHarness::call(g.controller<HomeController>(), "SettingOpen");
  g.frames(2);
  ASSERT_TRUE(g.shown("OptionUI"));
}

TEST(LanguageSettings, TheButtonSwitchesTheNextFrameAndTheChoiceSurvivesARestart) {
  testing::TempDir dir;
  {
    GameHarness g(onDisk(dir));
    openSettings(g);
    EXPECT_EQ(g.text("OptionTitle"), "Settings");
    EXPECT_EQ(g.text("LanguageButton"), "🌐 English");
    EXPECT_EQ(g.text("MuteButton"), "Sound: on");
    g.press("LanguageButton");
    g.frames(1);
    const Catalogue& t = g.engine().texts();
    EXPECT_EQ(t.language(), "th");
    // Scene texts, texts the controllers wrote, and labels of panels not open.
    EXPECT_EQ(g.text("LanguageButton"), "🌐 ไทย");
    EXPECT_EQ(g.text("OptionTitle"), t.text("home.OptionTitle"));
    EXPECT_EQ(g.text("MuteButton"), t.text("settings.sound_on"));
    EXPECT_EQ(g.text("ShowDateText"), t.text("home.day", {NumberArg("n", 2)}));
    for (const char* name : {"OptionTitle", "MuteButton", "ShowDateText", "PlantTipText"})
      EXPECT_EQ(g.text(name).find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << name << " "
                                                                                             << g.text(name);
    EXPECT_EQ(g.stored("Language"), languageValue("th"));
    g.game().flushAndWait();
  }
  {
    GameHarness g(onDisk(dir, {"en_GB.UTF-8"}));  // the system no longer decides
    EXPECT_EQ(g.engine().texts().language(), "th");
    openSettings(g);
    EXPECT_EQ(g.text("LanguageButton"), "🌐 ไทย");
    // Round the languages a player is offered: back to English, no pseudo-language.
    g.press("LanguageButton");
    g.frames(1);
    EXPECT_EQ(g.text("LanguageButton"), "🌐 English");
    EXPECT_EQ(g.text("OptionTitle"), "Settings");
    EXPECT_EQ(g.stored("Language"), languageValue("en"));
  }
}

TEST(LanguageSettings, TheDebugOverlayAddsThePseudoLanguageToTheRound) {
  GameOptions o;
  o.settings.debug_overlay = true;
  GameHarness g(o);
  openSettings(g);
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    g.press("LanguageButton");
    g.frames(1);
    seen.push_back(g.engine().texts().language());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"th", "qps", "en"}));
}

TEST(LanguageSettings, AFirstStartFollowsTheSystemAndAnOlderStoreStartsInEnglish) {
  const struct {
    const char* name;
    std::vector<std::string> system;
    int storedLanguage;  // 0: no key
    bool oldProgress;    // a store written before languages
    const char* want;
  } cases[] = {
      {"first start, Thai system", {"th_TH.UTF-8"}, 0, false, "th"},
      {"first start, other system", {"de_DE.UTF-8"}, 0, false, "en"},
      {"first start, no system language", {}, 0, false, "en"},
      {"older store, Thai system", {"th_TH.UTF-8"}, 0, true, "en"},
      {"chosen Thai, English system", {"en_US.UTF-8"}, languageValue("th"), true, "th"},
      {"stored code without a catalogue", {"th"}, languageValue("zz"), true, "en"},
      {"stored nonsense", {"th"}, -5, true, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    {
      PrefsStore prefs(dir.path(), nullptr);
      if (c.oldProgress) prefs.setInt("Money", 300);
      if (c.storedLanguage) prefs.setInt(keys::kLanguage, c.storedLanguage);
      ASSERT_TRUE(prefs.flush());
    }
    GameHarness g(onDisk(dir, c.system));
    EXPECT_EQ(g.engine().texts().language(), c.want);
    g.enterScene("Main");
    g.frames(1);
    EXPECT_EQ(g.text("StartGameButton"), g.engine().texts().text("main.StartGameButton"));
  }
}

}  // namespace
}  // namespace hd

// Every screen state, in English, Thai and the pseudo-language, as the
// renderer draws it: no label shrunk to fit, cut short or below the readable
// size, and in Thai and the pseudo-language no English left on screen (a
// text the catalogue does not give, or gives only in English).
#include <gtest/gtest.h>

#include <utility>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "engine/engine.h"
#include "engine/lang.h"
#include "services/local_services.h"
#include "state/world.h"
#include "support/hub_states.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

// Words that are the same in every language: the game's name, a price's
// currency, the names on the keys of a keyboard.
const std::set<std::string> kSameEverywhere = {"Harbour", "Days", "US", "Space", "Enter", "Tab", "Esc", "Shift", "LV"};

// English left in a drawn text: in Thai a word of two or more Latin letters,
// in the pseudo-language any plain Latin letter (it accents every one).
std::string englishIn(const std::string& text, std::string_view lang) {
  std::string word, found;
  auto end = [&] {
    if (!word.empty() && !kSameEverywhere.count(word) && (lang == kPseudoLanguage || word.size() >= 2))
      found += (found.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      word += c;
    else
      end();
  }
  end();
  return found;
}

struct LanguageAudit : ::hd::testing::ScreenFaults {
  LanguageAudit(OffscreenRenderer& r, Engine& e, std::string lang, bool sizes)
      : r(r), e(e), lang(std::move(lang)), sizes(sizes) {}
  OffscreenRenderer& r;
  Engine& e;
  std::string lang;
  bool sizes = true;  // also check the sizes drawn

  void screen(const std::string& where) {
    r.draw(e, false);
    for (const auto& d : r.renderer()->drawnLabels()) {
      const Label& l = *d.object->label;
      const std::string& name = d.object->name;
      std::ostringstream what;
      if (sizes && (d.size < l.fontSize - 0.5f || l.fontSize < kMinTextSize || d.cut)) {
        what << where << ": " << name << " \"" << l.text() << "\" drawn at " << d.size << " px of " << l.fontSize
             << (d.cut ? ", cut" : "") << " (box " << d.object->size.x << " x " << d.object->size.y << ")";
        add("size " + name, what.str());
      }
      if (lang == kEnglish) continue;
      if (const std::string words = englishIn(l.text(), lang); !words.empty())
        add("english " + name, where + ": " + name + " \"" + l.text() + "\" shows English: " + words);
    }
  }
};

struct Check {
  const char* lang;
  bool sizes;  // the sizes drawn too, not only the words
};

class LanguageScreens : public ::testing::TestWithParam<Check> {};

// The hub's states: the harbour on each weekday, the welcome steps on day 1,
// the festival on day 7, every other state on day 2.
TEST_P(LanguageScreens, EveryHubStateFitsAndIsInTheLanguage) {
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::Hub);
  Game& game = screens.game;
  OffscreenRenderer r(kRefWidth, kRefHeight, game.engine().config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  Engine& e = game.engine();
  ASSERT_TRUE(e.setLanguage(GetParam().lang));
  LanguageAudit audit{r, e, GetParam().lang, GetParam().sizes};
  for (int day = 1; day <= 7; ++day) {
    ASSERT_TRUE(::hd::testing::openHarbour(game, day));
    audit.screen("harbour on day " + std::to_string(day));
    for (const ::hd::testing::HubState& s : ::hd::testing::kHubStates) {
      const int on = s.day ? s.day : s.newGame ? 1 : 2;
      if (on != day) continue;
      const std::string name = std::string(s.name) + " on day " + std::to_string(day);
      SCOPED_TRACE(name);
      ASSERT_TRUE(::hd::testing::openHubState(game, s, day));
      audit.screen(name);
    }
  }
  EXPECT_EQ(audit.report(), "");
}

// The other scenes as they open, and each of their panels open on its own.
TEST_P(LanguageScreens, EveryOtherSceneAndPanelFitsAndIsInTheLanguage) {
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::PastWelcome);
  Game& game = screens.game;
  OffscreenRenderer r(kRefWidth, kRefHeight, game.engine().config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  Engine& e = game.engine();
  ASSERT_TRUE(e.setLanguage(GetParam().lang));
  LanguageAudit audit{r, e, GetParam().lang, GetParam().sizes};
  ASSERT_TRUE(::hd::testing::forEachOtherSceneAndPanel(game, [&](const std::string& screen) {
    audit.screen(screen);
  }));
  EXPECT_EQ(audit.report(), "");
}

std::string caseName(const ::testing::TestParamInfo<Check>& info) {
  return std::string(info.param.lang) + (info.param.sizes ? "_sizes" : "_words");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreens,
                         ::testing::Values(Check{"en", true}, Check{"th", false}, Check{"th", true},
                                           Check{"qps", false}, Check{"qps", true}),
                         caseName);

}  // namespace
}  // namespace hd

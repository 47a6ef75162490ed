// Every text the player reads is drawn at its own size, and that size is a
// readable one at 1280 x 720: a text too long for its box gets a bigger box
// or more lines in the scene data, never letters the renderer shrank to fit.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "engine/engine.h"
#include "state/world.h"

namespace hd {
namespace {

// Texts the game writes at run time, in their longest realistic form. A name
// starting with '*' stands for every object whose name ends so.
struct LongText {
  const char* object;
  const char* text;
};
constexpr LongText kLongest[] = {
    {"CheckMoneyText", "Not enough coins: 10000 more needed"},
    {"Go200mNote", "Put engine 2 in use"},
    {"MoneyText", "9999999"},
    {"DimondText", "99999"},
    {"FoodText", "9999"},
    {"TrashText", "9999"},
    {"SeasonText", "Summer"},
    {"CalenderSeasonText", "Summer"},
    {"YearText", "99"},
    {"CalenderYearText", "99"},
    {"EndofDayText", "28"},
    {"ScoreText", "9999999"},
    {"*WeightText", "99.99"},
    {"StarterButton", "Buy · US$ 9.99"},
    {"GemPackButton", "Buy · US$ 9.99"},
    {"Lv5Button", "Buy · US$ 9.99"},
    {"SavedToast", "Not saved"},
    {"LoteryWinText", "Get 50 coins"},
    {"CatAwayDigNote", "The cat is back: collect its finds in the digging panel"},
    {"CatAwayDiveNote", "The cat is away digging: back in 10 days"},
    {"HouseAdCountdown", "Reward in 30 s"},
    {"*ObjectUI1Note", "Bell pepper · ripe in 10 days"},
    {"*ObjectUI2Note", "Bell pepper · ripe in 10 days"},
    {"*ObjectUI3Note", "Bell pepper · ripe in 10 days"},
    {"MuteButton", "Sound: off"},
    {"StoveLVText", "Stove   LV 3"},
    {"FarmLVText", "Planting plot   LV 3"},
    {"VegetableCountText[9]", "99"},
    {"TypefishText", "Message in a bottle"},
    {"FishText", "Please put it in the trash."},
    {"TripMessage", "Missed the bite"},
    {"SumScoreFishText", "999999"},
    {"TotolScoreText", "9,999,999"},
    {"TotolMoneyText", "9999999"},
    {"FestRankAnimText", "99"},
    {"SignInText", "[Can't login to google play game service]"},
    {"LeaderboardRow[9]", "10.  9999999   2026-12-24 18:05   (latest)"},
};

bool matches(std::string_view name, std::string_view key) {
  if (key.front() != '*') return name == key;
  key.remove_prefix(1);
  return name.size() >= key.size() && name.substr(name.size() - key.size()) == key;
}

// Shows `root` and everything in it but the panels of its own.
void showAll(GameObject& root) {
  for (auto& c : root.children()) {
    if (c->modal) continue;
    c->SetActive(true);
    showAll(*c);
  }
}

struct Audit {
  OffscreenRenderer& r;
  Engine& e;
  std::string small = {};               // one line per label drawn too small
  std::set<std::string> drawn = {};     // every label drawn on some screen of the scene
  std::set<std::string> longUsed = {};  // the long texts that found their label

  void screen(const std::string& where) {
    for (GameObject* o : e.screenOrder()) {
      if (!o->label) continue;
      for (const LongText& t : kLongest)
        if (matches(o->name, t.object)) {
          o->label->setText(t.text);
          longUsed.insert(t.object);
        }
    }
    r.draw(e, false);
    std::ostringstream out;
    for (const auto& d : r.renderer()->drawnLabels()) {
      drawn.insert(d.object->name);
      const float own = d.object->label->fontSize;
      if (d.size < own - 0.5f || own < kMinTextSize)
        out << where << ": " << d.object->name << " \"" << d.object->label->text() << "\" at " << d.size << " px (size "
            << d.object->label->fontSize << ", box " << d.object->size.x << " x " << d.object->size.y << ")\n";
    }
    small += out.str();
  }
};

// The renderer tells the size each label was drawn at, in 1280 x 720 pixels
// whatever the picture's size: its own when the text fits or wraps into the
// box, smaller when it had to shrink.
TEST(TextSizes, TheRendererRecordsTheSizeALabelIsDrawnAt) {
  const struct {
    const char* text;
    Vec2 box;
    bool shrunk;
  } cases[] = {
      {"Fits", {400, 40}, false},
      {"Wraps onto two lines", {150, 64}, false},
      {"Far too long for this little box", {100, 24}, true},
      // Thai marks stacked over and under the line reach into the box's
      // padding; the letters themselves must still fit.
      {"\u0e19\u0e49\u0e33\u0e1c\u0e36\u0e49\u0e07\u0e1b\u0e39", {400, 24}, false},
      {"Too low", {400, 14}, true},
  };
  for (int width : {1280, 2560}) {
    Game game;
    OffscreenRenderer r(width, width * 9 / 16, game.engine().config().assetsDir, &game.world().log);
    ASSERT_TRUE(r.ok()) << r.error();
    Engine& e = game.engine();
    ASSERT_TRUE(e.loadScene("Load"));
    std::vector<const GameObject*> objects;
    for (const auto& c : cases) {
      GameObject& o = e.createObject(c.text);
      o.localPos = {640, 100 + 90 * static_cast<float>(objects.size())};
      o.size = c.box;
      o.label.emplace();
      o.label->setText(c.text);
      o.label->fontSize = 20;
      objects.push_back(&o);
    }
    r.draw(e, false);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(std::string(cases[i].text) + " at " + std::to_string(width));
      float size = 0;
      for (const auto& d : r.renderer()->drawnLabels())
        if (d.object == objects[i]) size = d.size;
      if (cases[i].shrunk) {
        EXPECT_GT(size, 4);
        EXPECT_LT(size, 15);
      } else {
        EXPECT_NEAR(size, 20, 0.01);
      }
    }
  }
}

// Each scene as it opens, with everything outside its panels shown, and then
// each panel (and the panels in panels) open with all its pages shown.
// Reopened a few times, so the texts picked at random each time come round.
TEST(TextSizes, EveryLabelOfEveryScreenIsDrawnAtItsOwnReadableSize) {
  Game game;
  OffscreenRenderer r(kRefWidth, kRefHeight, game.engine().config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  Engine& e = game.engine();
  game.world().prefs.setInt("FirstHome", 1);
  game.world().prefs.setInt("Endofday", 2);
  Audit audit{r, e};
  for (const char* scene : {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"}) {
    SCOPED_TRACE(scene);
    audit.drawn.clear();
    std::vector<std::string> panels;
    for (int again = 0; again < 12; ++again) {
      ASSERT_TRUE(e.loadScene(scene));
      e.frame();
      panels.clear();
      for (GameObject* o : e.screenOrder())
        if (o->modal) panels.push_back(o->name);
      for (GameObject* o : e.screenOrder())
        if (!o->parent() && !o->modal) {
          o->SetActive(true);
          showAll(*o);
        }
      audit.screen(scene);
    }
    for (const std::string& name : panels) {
      ASSERT_TRUE(e.loadScene(scene));
      e.frame();
      GameObject* panel = e.find(name);
      for (GameObject* a = panel; a; a = a->parent()) a->SetActive(true);
      showAll(*panel);
      audit.screen(std::string(scene) + " " + name);
    }
    // The walk reached every text of the scene.
    ASSERT_TRUE(e.loadScene(scene));
    for (GameObject* o : e.screenOrder())
      if (o->label && !o->label->debug && !o->label->text().empty()) {
        EXPECT_TRUE(audit.drawn.count(o->name)) << o->name << " was never drawn";
      }
  }
  EXPECT_EQ(audit.small, "");
  for (const LongText& t : kLongest) {
    EXPECT_TRUE(audit.longUsed.count(t.object)) << t.object << ": no such label";
  }
}

}  // namespace
}  // namespace hd

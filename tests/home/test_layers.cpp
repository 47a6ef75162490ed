// Screen order on the hub: whatever is open on top takes the taps, nothing
// beneath it reacts, and the harbour's gate stays shut while anything is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "home/home_controller.h"
#include "services/admanager.h"
#include "services/local_services.h"
#include "services/services.h"
#include "state/world.h"
#include "support/engine_harness.h"
#include "support/hub_states.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// Every file of the data folder with its contents.
std::map<std::string, std::string> files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    // Binary mode keeps line endings untouched, so two results compare byte for byte.
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

class HubLayers : public ::testing::Test {
 protected:
  void start(int day, bool newGame) {
    if (!game_) {
      GameOptions o;
      o.dataDir = dir_.path();
      o.settings.ads.video_seconds = 600;  // stays on screen for every tap
      game_ = std::make_unique<Game>(o);
    }
    World& w = game_->world();
    if (w.services->houseAds()) w.services->houseAds()->closeShown();  // the last state's video
    // These values are set before the caller loads Home, because the day and the welcome decide
    // what the hub opens on entry.
    w.prefs.setInt("Endofday", day);
    w.prefs.setInt("FirstHome", newGame ? 0 : 1);
    w.prefs.setInt("Money", 0);
    // Writing the values out now keeps them from landing later, between the two file comparisons
    // in tapEverythingBeneath, where they would look like the effect of a tap.
    w.prefs.flush();
  }

  void run(const char* op) { ::hd::testing::runHubOp(*game_, op); }

  // The controller is looked up on every call instead of being kept, because the scene is loaded
  // again for each state.
  HomeController* home() { return game_->engine().findObjectOfType<HomeController>(); }

  // What a stray tap could change: which modal things are open, the scene.
  std::string snapshot() {
    Engine& e = game_->engine();
    std::ostringstream out;
    out << e.sceneName() << ':';
    // Entries follow the screen order and carry the active flag, so opening, closing or reordering
    // one of these objects changes the text.
    for (GameObject* o : e.screenOrder())
      if (o->modal || o->name == "SelectButton" || o->name == "CatSelectButton" || o->name == "StartButton")
        out << o->name << '=' << IsActive(o) << ' ';
    return out.str();
  }

  // Taps the centre of every interactable thing beneath the top-most open
  // modal (buttons and the harbour's tap targets); returns how many it tried.
  int tapEverythingBeneath(const std::string& state) {
    Engine& e = game_->engine();
    // Something modal must be open when this is called, since top is used without a null check.
    // The weekday test asserts that first.
    const GameObject* top = e.topModal();
    // The top-most group: the modal, what is drawn above it, what it keeps live.
    auto inTopGroup = [&](const GameObject* o) {
      if (o->screenIndex() >= top->screenIndex()) return true;
      // The walk up the parents makes everything inside a live object count as live, not just the
      // object named in the list.
      for (const GameObject* a = o; a; a = a->parent())
        for (const std::string& n : top->modal->live)
          if (a->name == n) return true;
      return false;
    };
    std::vector<Vec2> points;
    for (GameObject* o : e.screenOrder()) {
      if (!IsActive(o) || inTopGroup(o)) continue;
      const bool button = o->button && o->button->interactable;
      const bool harbour = o->collider && !o->tag.empty();
      if (!button && !harbour) continue;
      // A harbour target's collider can sit away from its object, so the tap aims at the collider.
      // Buttons are tapped at their own position, even when they also have a collider.
      const Vec2 p = o->worldPos() + (harbour && !button ? o->collider->offset : Vec2{});
      // A point under the open group's own controls is theirs to take.
      if (GameObject* t = e.pointerTarget(p); t && inTopGroup(t)) continue;
      points.push_back(p);
    }
    // Both records are taken after the points are chosen and before the first press, so any
    // difference afterwards comes from the taps.
    const std::string before = snapshot();
    const auto filesBefore = files(dir_.path());
    // One press per frame: each release lands with the next press.
    for (std::size_t i = 0; i <= points.size(); ++i) {
      // The loop runs one round past the last point to release it. With three points there are
      // four rounds: press 0, release 0 and press 1, release 1 and press 2, release 2. With no
      // points it just runs one frame.
      if (i > 0) e.mouseUp(points[i - 1]);
      if (i < points.size()) e.mouseDown(points[i]);
      e.frame();
      // The gate is checked after every frame, because one that opened briefly and shut again
      // would not show in the final comparison.
      EXPECT_FALSE(game_->world().HomeController.clickReady) << state << ": the gate opened";
    }
    // One tap is repeated as a touch, which enters the engine through different calls than the
    // mouse. Without any points it lands at (640, 400).
    e.touchBegin(points.empty() ? Vec2{640, 400} : points.front());
    e.frame();
    e.touchEnd(points.empty() ? Vec2{640, 400} : points.front());
    // The extra frames give a delayed reaction time to show before the comparison.
    e.frames(3);
    EXPECT_EQ(snapshot(), before) << state << ": a tap beneath the top-most group changed what is open";
    EXPECT_EQ(e.sceneName(), "Home") << state;
    // Comparing inside EXPECT_TRUE keeps the contents of all the files out of the failure message.
    EXPECT_TRUE(files(dir_.path()) == filesBefore) << state << ": a tap beneath wrote a file";
    return static_cast<int>(points.size());
  }

  ::hd::testing::TempDir dir_;
  // Declared after dir_, so it is destroyed first, while the folder object it was set up with
  // still exists.
  std::unique_ptr<Game> game_;
};

// One run per weekday layout.
class HubLayersByDay : public HubLayers, public ::testing::WithParamInterface<int> {};

TEST_P(HubLayersByDay, NothingBeneathTheTopMostGroupReactsAndTheGateStaysShut) {
  const int day = GetParam();
  {
    for (const ::hd::testing::HubState& s : ::hd::testing::kHubStates) {
      if (s.day && s.day != day) continue;
      if (s.newGame && day != 1) continue;
      const std::string name = std::string(s.name) + " on day " + std::to_string(day);
      SCOPED_TRACE(name);
      start(day, s.newGame);
      Engine& e = game_->engine();
      ASSERT_TRUE(e.loadScene("Home")) << e.lastError();
      e.frame();
      for (const char* op : s.ops) run(op);
      e.frames(2);
      ASSERT_TRUE(e.modalOpen()) << name << ": nothing open";
      EXPECT_FALSE(game_->world().HomeController.clickReady) << name;
      EXPECT_GT(tapEverythingBeneath(name), 5) << name << ": the harbour and its menus should lie beneath";
    }
  }
}

// The end of the range is excluded, so the days run from 1 to 7.
INSTANTIATE_TEST_SUITE_P(Week, HubLayersByDay, ::testing::Range(1, 8));

TEST_F(HubLayers, TheWalletsShopStaysLiveAbovePanelsAndClosingItReturnsToThePanel) {
  start(2, false);
  Engine& e = game_->engine();
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  run("HarvestOpen");
  e.frame();
  GameObject* shop = e.find("BuyMoneyButton");
  // These are two separate questions: whether the open panel lets the button work, and whether a
  // pointer at that spot really hits it instead of something drawn over it.
  ASSERT_TRUE(e.reachable(*shop));
  EXPECT_EQ(e.pointerTarget(shop->worldPos()), shop);
  // Press and release fall in different frames at the same point, so the tap takes the full
  // pointer path instead of the shortcut through press().
  e.mouseDown(shop->worldPos());
  e.frame();
  e.mouseUp(shop->worldPos());
  e.frame();
  EXPECT_TRUE(IsActive(e.find("MoneyUI")));
  EXPECT_FALSE(e.reachable(*shop)) << "the coin shop above has no live controls";
  ASSERT_TRUE(e.press(*e.find("CloseBuyMoneyButton")));
  e.frame();
  EXPECT_TRUE(IsActive(e.find("HarvestUI")));
  EXPECT_EQ(e.topModal(), e.find("HarvestUI"));
  // Closing the coin shop uncovers the harvest panel, so the gate must stay shut. It opens only
  // once that panel is closed as well and nothing modal is left.
  EXPECT_FALSE(game_->world().HomeController.clickReady);
  ASSERT_TRUE(e.press(*e.find("HarvestUICloseButton")));
  e.frame();
  EXPECT_FALSE(e.modalOpen());
  EXPECT_TRUE(game_->world().HomeController.clickReady);
}

// Back (Esc) in the picture viewer closes only the viewer: from the harbour
// back to the harbour, from the main menu back to the menu.
TEST_F(HubLayers, BackInThePictureViewerReturnsToWhereItWasOpened) {
  start(2, false);
  Engine& e = game_->engine();
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  for (const bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu ? "from the menu" : "from the harbour");
    if (fromMenu) {
      run("MainMenuOpen");
      run("ScreenshotOpen");
    } else {
      ASSERT_TRUE(e.press(*e.find("GalleryButton")));
    }
    e.frame();
    ASSERT_EQ(e.topModal(), e.find("ScreenshotViewUI"));
    e.keyDown(Key::Back);
    e.frame();
    e.keyUp(Key::Back);
    e.frames(2);
    EXPECT_FALSE(IsActive(e.find("ScreenshotViewUI")));
    EXPECT_EQ(IsActive(e.find("MainMenu")), fromMenu);
    EXPECT_EQ(game_->world().HomeController.clickReady, !fromMenu);
    if (fromMenu) run("MainMenuClose");
    e.frame();
  }
}

// A day's tip banner is closed by Back like any other thing on top.
TEST_F(HubLayers, BackClosesTheTipBanner) {
  start(2, false);
  Engine& e = game_->engine();
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  ASSERT_TRUE(IsActive(e.find("PopupGrowMassage")));
  e.keyDown(Key::Back);
  e.frame();
  e.keyUp(Key::Back);
  e.frames(2);
  EXPECT_FALSE(IsActive(e.find("PopupGrowMassage")));
  EXPECT_FALSE(e.modalOpen());
  EXPECT_TRUE(game_->world().HomeController.clickReady);
}

TEST_F(HubLayers, LeavingTheLotteryAlwaysGoesThroughItsClose) {
  start(3, false);
  Engine& e = game_->engine();
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  // A value other than zero is planted here so that the reset can be seen. Finding 0 at the end
  // shows that the lottery's own close ran, not merely that its panel vanished.
  game_->world().Wheels.Ball = 2;
  run("LoteryOpen");
  e.frame();
  // press() returns false for a button beneath the open modal, so the player cannot leave for the
  // fishing scene and skip that reset.
  EXPECT_FALSE(e.press(*e.find("StartButton"))) << "Go fishing lies beneath the lottery";
  ASSERT_TRUE(e.press(*e.find("LoteryCloseButton")));
  e.frame();
  EXPECT_EQ(game_->world().Wheels.Ball, 0);
  for (const char* o : {"LeftMenu", "Menu", "IconLoteryButton"}) EXPECT_TRUE(IsActive(e.find(o))) << o;
}

}  // namespace
}  // namespace hd

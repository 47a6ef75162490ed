#pragma once
// The hub's screen states: every panel and page, popup, overlay, welcome and
// festival step, each reached by operations run after the home scene starts.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "services/admanager.h"
#include "services/local_services.h"
#include "services/services.h"
#include "state/world.h"
#include "support/temp_dir.h"

namespace hd::testing {

// A game on a fresh data folder for the screen checks. `Hub` starts where
// the hub states start (a new game; a rewarded video long enough to be seen
// mid-play); `PastWelcome` has the first visit and a day's end behind it.
struct ScreenGame {
  enum class Start { Hub, PastWelcome };
  TempDir dir;
  Game game;
  explicit ScreenGame(Start start) : game(options(dir.path(), start)) {
    if (start == Start::PastWelcome) {
      game.world().prefs.setInt("FirstHome", 1);
      game.world().prefs.setInt("Endofday", 2);
    }
  }

 private:
  static GameOptions options(const std::filesystem::path& data, Start start) {
    GameOptions o;
    o.dataDir = data;
    if (start == Start::Hub) o.settings.ads.video_seconds = 600;
    return o;
  }
};

// What a screen check found: each fault once, under its key, with the first
// screen it showed on; the report lists them one a line.
struct ScreenFaults {
  std::map<std::string, std::string> faults;
  void add(const std::string& key, const std::string& line) { faults.emplace(key, line); }
  std::string report() const {
    std::string out;
    for (const auto& [key, line] : faults) out += line + "\n";
    return out;
  }
};

// A hub state: operations run in order after the scene starts. "Class.Op"
// names another controller's operation; "@video" starts a rewarded video from
// the coin shop, "@reward" is the ad service reporting the video watched,
// "@stock" fills the purse, the larder and the trash bag, "@wait" lets ten
// seconds pass.
struct HubState {
  const char* name;
  std::vector<const char*> ops;
  bool newGame = false;  // the welcome steps
  int day = 0;           // only on this day (0: every weekday)
};

inline const std::vector<HubState> kHubStates = {
    // The standard panels and their pages.
    {"plant", {"PlantOpen"}},
    {"plant page 2", {"PlantOpen", "PlantPageNext2"}},
    {"shop", {"BuyItemOpen"}},
    {"shop rods", {"BuyItemOpen", "BuyRod"}},
    {"shop bait", {"BuyItemOpen", "BuyBait"}},
    {"shop tanks", {"BuyItemOpen", "BuyTank"}},
    {"shop hats", {"BuyItemOpen", "BuyHat"}},
    {"collection", {"CollectionOpen"}},
    {"collection 2", {"CollectionOpen", "Collection2"}},
    {"collection 3", {"CollectionOpen", "Collection3"}},
    {"collection 4", {"CollectionOpen", "Collection4"}},
    {"collection wiki", {"CollectionOpen", "CollectionWikiOpen"}},
    {"cook", {"CookOpen"}},
    {"cook wiki", {"CookOpen", "wikiPage"}},
    {"cook pantry", {"CookOpen", "IngredientsPage"}},
    {"cook fish cage", {"CookOpen", "FishCagePage"}},
    {"harvest", {"HarvestOpen"}},
    {"harvest seeds", {"HarvestOpen", "HarvestSeedInfo"}},
    {"harvest seeds 2", {"HarvestOpen", "HarvestSeedInfo2"}},
    {"harvest floor 2", {"HarvestOpen", "ManageFloor2"}},
    {"harvest floor 3", {"HarvestOpen", "ManageFloor3"}},
    {"harvest seed choice", {"HarvestOpen", "HomePlantShop.ClickButtonFarm1"}},
    {"kitchen", {"KitchenOpen"}},
    {"delivery", {"DeliveryOpen"}},
    {"exchange", {"ExchangeOpen"}},
    {"diving", {"DivingOpen"}},
    {"digging", {"MiningOpen"}},
    {"craftsman", {"CraftManOpen"}},
    {"crafting", {"CraftOpen"}},
    {"awards", {"AwardOpen"}},
    {"awards collected", {"AwardOpen", "GetFristFish1", "GetExchangeFristTime"}},
    {"player", {"PlayerInfoOpen"}},
    {"calendar", {"CalenderOpen"}},
    {"settings", {"SettingOpen"}},
    {"how to play", {"HowtoPlayOpen"}},
    {"how to play 2", {"HowtoPlayOpen", "HowtoPage2"}},
    {"how to play 3", {"HowtoPlayOpen", "HowtoPage3"}},
    {"how to play 4", {"HowtoPlayOpen", "HowtoPage4"}},
    {"how to play 5", {"HowtoPlayOpen", "HowtoPage5"}},
    {"cat choice", {"CatChoose"}},
    {"lottery", {"LoteryOpen"}},
    // Popups and overlays.
    {"main menu", {"MainMenuOpen"}},
    {"not enough", {"CheckMoney"}},
    {"coin shop", {"BuyMoney"}},
    {"coin shop bundles", {"BuyMoney", "OpenBuyPage2"}},
    {"coin shop gems", {"BuyMoney", "OpenBuyPage3"}},
    {"coin shop free", {"OpenAds"}},
    {"not enough over a panel", {"HarvestOpen", "CheckMoney"}},
    {"coin shop over a panel", {"KitchenOpen", "CheckMoney", "BuyMoney"}},
    {"coin shop closed over a panel", {"CookOpen", "BuyMoney", "CloseBuyMoney"}},
    {"rate box", {"OpenRateBox"}},
    {"pictures", {"ScreenshotOpen"}},
    {"pictures from the menu", {"MainMenuOpen", "ScreenshotOpen"}},
    {"pictures closed back to the menu", {"MainMenuOpen", "ScreenshotOpen", "ScreenshotOpen", "ScreenshotClose"}},
    {"rewarded video", {"@video"}},
    {"rewarded video over a panel", {"CookOpen", "BuyMoney", "@video"}},
    {"reward", {"@video", "@reward"}},
    // Just after a purchase or a survey's start, with its toasts showing.
    {"dive under way", {"@stock", "DivingOpen", "DivingScript.OkSurvey1"}},
    {"dig under way", {"@stock", "MiningOpen", "DivingScript.OkSurvey4"}},
    {"pantry purchase", {"@stock", "KitchenOpen", "HomeKitchenshop.BuyStoveLv1", "HomeKitchenshop.BuyRice"}},
    {"seed purchase", {"@stock", "PlantOpen", "HomePlantShop.BuyMushroomSeed"}},
    {"seed shop with a plot", {"@stock", "PlantOpen", "HomePlantShop.BuySeedBed"}},
    {"harvest with a crop",
     {"@stock", "PlantOpen", "HomePlantShop.BuySeedBed", "HomePlantShop.BuyMushroomSeed", "HarvestOpen",
      "HomePlantShop.ClickButtonFarm1", "HomePlantShop.PlantMushroomSeed1"}},
    {"lottery won", {"@stock", "LoteryOpen", "Wheels.UseSpin1", "@wait"}},
    // The welcome steps of a new game.
    {"welcome", {}, true},
    {"welcome 1", {"FirstHomeCheck"}, true},
    {"welcome 2", {"FirstHomeCheck", "FirstHomeCheck2"}, true},
    {"welcome gift", {"FirstHomeCheck", "FirstHomeCheck2", "FirstHomeCheckOk"}, true},
    {"welcome gift taken", {"FirstHomeCheck", "FirstHomeCheck2", "FirstHomeCheckOk", "FirstHomeOk", "PlayerInfoOpen"}, true},
    {"welcome gift and pictures", {"FirstHomeCheck", "ScreenshotOpen", "ScreenshotOpen", "ScreenshotClose"}, true},
    // The festival steps.
    {"festival 1", {}, false, 7},
    {"festival 2", {"NextToPopupVegetableFestival2"}, false, 7},
    {"festival choice", {"NextToPopupVegetableFestival2", "NextToPopupVegetableFestival3Choose"}, false, 7},
    {"festival list",
     {"NextToPopupVegetableFestival2", "NextToPopupVegetableFestival3Choose", "ChooseVegetableButton"},
     false,
     7},
    {"festival warning",
     {"NextToPopupVegetableFestival2", "NextToPopupVegetableFestival3Choose", "CheckVegetableInstall"},
     false,
     7},
    {"festival ready",
     {"NextToPopupVegetableFestival2", "NextToPopupVegetableFestival3Choose", "ChooseVegetableButton",
      "ChooseFestivalPepper", "CheckVegetableInstall"},
     false,
     7},
};

// Runs one operation of a state's list.
inline void runHubOp(Game& game, const char* op) {
  Engine& e = game.engine();
  auto* home = e.findObjectOfType<HomeController>();
  const std::string s = op;
  if (s == "@video") {
    home->OpenAds();
    ASSERT_TRUE(e.press(*e.find("AdsFoodButton")));
    e.frame();
    ASSERT_NE(game.world().services->adScreen().showing, HouseAdKind::None);
  } else if (s == "@stock") {
    game.world().HomeController.Money = 5000;
    game.world().HomeController.Food = 100;
    game.world().Player.TrashScore = 5;
  } else if (s == "@wait") {
    e.frames(600);
  } else if (s == "@reward") {
    Admanager::instance(game.world())->OnRewarded();
  } else if (auto dot = s.find('.'); dot != std::string::npos) {
    Controller* c = e.findController(s.substr(0, dot));
    ASSERT_NE(c, nullptr) << s;
    const OpInfo* info = c->classInfo().op(s.substr(dot + 1));
    ASSERT_NE(info, nullptr) << s;
    e.dispatch([&] { info->call(*c); });
  } else {
    e.dispatch([&] { EXPECT_TRUE(home->Call(s)) << s; });
  }
}

// The harbour as it opens on `day`, two frames on.
inline ::testing::AssertionResult openHarbour(Game& game, int day) {
  Engine& e = game.engine();
  game.world().prefs.setInt("Endofday", day);
  game.world().prefs.setInt("FirstHome", 1);
  if (!e.loadScene("Home")) return ::testing::AssertionFailure() << e.lastError();
  e.frames(2);
  return ::testing::AssertionSuccess();
}

// One state on `day`: the last state's video closed, the harbour opened afresh,
// the state's operations run and two frames drawn.
inline ::testing::AssertionResult openHubState(Game& game, const HubState& s, int day) {
  Engine& e = game.engine();
  if (game.world().services->houseAds()) game.world().services->houseAds()->closeShown();
  game.world().prefs.setInt("Endofday", day);
  game.world().prefs.setInt("FirstHome", s.newGame ? 0 : 1);
  if (!e.loadScene("Home")) return ::testing::AssertionFailure() << e.lastError();
  e.frame();
  for (const char* op : s.ops) runHubOp(game, op);
  e.frames(2);
  return ::testing::AssertionSuccess();
}

// The scenes other than the harbour as they open, then each with one of its
// panels open on its own; `look` sees each screen by its name.
inline ::testing::AssertionResult forEachOtherSceneAndPanel(Game& game,
                                                            const std::function<void(const std::string&)>& look) {
  Engine& e = game.engine();
  for (const char* scene : {"Main", "Load", "Game", "Endday", "Sleep", "EndFestival"}) {
    SCOPED_TRACE(scene);
    if (!e.loadScene(scene)) return ::testing::AssertionFailure() << scene << ": " << e.lastError();
    e.frames(2);
    look(scene);
    std::vector<std::string> panels;
    for (GameObject* o : e.screenOrder())
      if (o->modal) panels.push_back(o->name);
    for (const std::string& name : panels) {
      if (!e.loadScene(scene)) return ::testing::AssertionFailure() << scene << ": " << e.lastError();
      e.frame();
      for (GameObject* a = e.find(name); a; a = a->parent()) a->SetActive(true);
      look(std::string(scene) + " " + name);
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace hd::testing

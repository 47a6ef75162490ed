// The world reaches the store at the end of every frame that changed a
// saved field of the current scene, whole; frames that changed nothing write
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "days/end_day.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "services/audio.h"
#include "state/store_keys.h"
#include "state/world.h"
#include "support/home.h"
#include "trip/catalog.h"
#include "trip/game_controller.h"

namespace hd {
namespace {

using testing::Hub;

// A store as it is on disk after the last frame: a fresh game on it is what
// a process started after a kill sees.
void copyStore(const World& from, World& to) {
  for (const auto& [k, v] : from.prefs.values()) to.prefs.setInt(k, v);
}

struct Change {
  const char* what;
  std::function<void(World&, HomeController&)> make;
  std::vector<const char*> keys;  // each must hold its field's value afterwards
};

// Each kind of change a player makes on the hub, as its handler makes it.
const std::vector<Change>& hubChanges() {
  static const std::vector<Change> t = {
      {"purchase",
       [](World& w, HomeController&) {
         w.HomeController.Money -= 300;
         w.DataSave.Rod2 = 1;
         w.DataSave.RodChange = 1;
       },
       {"Money", "Rod2", "RodChange"}},
      {"crafting",
       [](World& w, HomeController&) {
         w.HomeController.Money -= 200;
         w.DataSave.MakeCheeseMaker = 1;
       },
       {"Money", "MakeCheeseMaker"}},
      {"welcome gift",
       [](World& w, HomeController& h) {
         h.FirstHome = 1;
         w.HomeController.Money += 500;
         w.HomeController.Food += 20;
         w.DataSave.MushroomSeed = 1;
       },
       {"FirstHome", "Money", "Food", "MushroomSeed"}},
      {"reward and gems", [](World& w, HomeController&) { w.HomeController.Money += 1000, w.HomeController.Diamond += 3; },
       {"Money", "Diamond"}},
      {"planting",
       [](World& w, HomeController&) {
         w.DataSave.CarrotSeed = 2;
         w.DataSave.Farm3Plant = 4;
         w.DataSave.PlantCarrot3 = 1;
         w.DataSave.Farm3Day = 1;
       },
       {"CarrotSeed", "Farm3Plant", "PlantCarrot3", "Farm3Day"}},
      {"harvest",
       [](World& w, HomeController&) {
         w.DataSave.CarrotNumber += 2;
         w.DataSave.HarvestFristTime += 1;
       },
       {"CarrotNumber", "HarvestFristTime"}},
      {"dish",
       [](World& w, HomeController&) {
         w.DataSave.Sushi += 1;
         w.DataSave.RiceNumber = 4;
         w.DataSave.CookFristTime = 1;
       },
       {"Sushi", "RiceNumber", "CookFristTime"}},
      {"delivery order",
       [](World& w, HomeController&) {
         w.DataSave.RiceBall = 2;
         w.HomeController.Money += 80;
         w.DataSave.DeliveryFristTime += 1;
       },
       {"RiceBall", "Money", "DeliveryFristTime"}},
      {"exchange",
       [](World& w, HomeController&) {
         w.DataSave.PotatoNumber = 5;
         w.HomeController.Diamond += 1;
         w.DataSave.ExchangeFristTime += 1;
       },
       {"PotatoNumber", "Diamond", "ExchangeFristTime"}},
      {"survey",
       [](World& w, HomeController&) {
         w.HomeController.Food -= 5;
         w.DataSave.Survey3 = 1;
         w.DataSave.GetItem = 1;
         w.DataSave.Diving1Day = 1;
         w.DataSave.PickupDigRandom2 = 4;
       },
       {"Food", "Survey3", "GetItem", "Diving1Day", "PickupDigRandom2"}},
      {"pickup",
       [](World& w, HomeController&) {
         w.DataSave.GoldOreNumber += 1;
         w.DataSave.FirstDive += 1;
       },
       {"GoldOreNumber", "FirstDive"}},
      {"lottery spin",
       [](World& w, HomeController&) {
         w.Player.TrashScore = 6;
         w.HomeController.Money += 50;
       },
       {"TrashScore", "Money"}},
      {"equipment",
       [](World& w, HomeController&) {
         w.DataSave.Tank2 = 1;
         w.DataSave.TankChange = 1;
       },
       {"Tank2", "TankChange"}},
      {"achievement and review prompt",
       [](World&, HomeController& h) {
         h.getCookFrist = 1;
         h.Ratecount = 2;
       },
       {"getCookFrist", "Ratecount"}},
      {"settings", [](World& w, HomeController&) { w.audio->setMusic(0.3f); }, {}},
  };
  return t;
}

int fieldValue(World& w, HomeController& h, const char* key) {
  const int* slot = storeSlot(w, key, &h);
  return slot ? *slot : -12345;
}

TEST(SaveRule, EveryHubChangeIsStoredInItsFrameAndComesBackAfterARestart) {
  for (const Change& c : hubChanges()) {
    SCOPED_TRACE(c.what);
    Hub hub({{"FirstHome", 1}, {"Money", 5000}, {"Food", 40}, {"CarrotSeed", 3}, {"TrashScore", 7}});
    World& w = hub.world();
    hub.engine().frames(2);
    c.make(w, *hub.home);
    hub.engine().frame();
    std::map<std::string, int> want;
    for (const char* k : c.keys) {
      want[k] = fieldValue(w, *hub.home, k);
      EXPECT_EQ(hub.stored(k), want[k]) << k;
    }

    // A process that starts on this store (the first one killed now) finds it all.
    testing::Home next;
    copyStore(w, next.world());
    next.enterHome();
    for (const auto& [k, v] : want) EXPECT_EQ(fieldValue(next.world(), *next.home, k.c_str()), v) << k;
    if (std::string(c.what) == "settings") {
      EXPECT_EQ(next.world().prefs.getInt("AudioMusic", -1), 30);
    }
  }
}

TEST(SaveRule, FramesThatChangeNothingWriteNothing) {
  Hub hub({{"FirstHome", 1}, {"Money", 10}});
  World& w = hub.world();
  hub.engine().frames(3);
  const auto syncs = w.saves.syncs();
  const auto writes = w.prefs.writeCount();
  hub.engine().frames(300);
  EXPECT_EQ(w.saves.syncs(), syncs);
  EXPECT_EQ(w.prefs.writeCount(), writes);
  EXPECT_FALSE(w.prefs.dirty());
}

TEST(SaveRule, AFirstRunStoresNothingUntilThePlayerChangesSomething) {
  Hub hub;
  hub.engine().frames(30);
  EXPECT_EQ(hub.world().prefs.size(), 0u);
  hub.world().HomeController.Money = 1;
  hub.engine().frame();
  EXPECT_EQ(hub.stored("Money"), 1);
  EXPECT_EQ(hub.stored("Endofday"), 1);  // the whole set, the calendar with it
}

// A change made in the frame that leaves the scene is written before the
// scene's controllers go.
TEST(SaveRule, AChangeInTheLeavingFrameIsStored) {
  Hub hub({{"FirstHome", 1}});
  hub.engine().frames(2);
  hub.home->getFirstDive = 1;
  ASSERT_TRUE(hub.engine().loadScene("Main"));
  EXPECT_EQ(hub.stored("getFirstDive"), 1);
}

int fishKind() {
  for (int x = 0; x < kCatchKinds; ++x)
    if (isFishKind(x)) return x;
  return -1;
}

int trashKind() {
  for (int x = 0; x < kCatchKinds; ++x)
    if (isTrashKind(x)) return x;
  return -1;
}

// A trip's decisions: everything a Keep or a Trash changes is in the store by
// the end of its frame, together.
struct Trip : testing::Home {
  GameController* gc = nullptr;
  void start() {
    store({{"FirstHome", 1}, {"FishCaught", 4}, {"FishNumber1", 2}, {"TrashScore", 3}, {"Money", 100}});
    enterScene("Game");
    gc = &controller<GameController>();
    engine().frame();
  }
  void decide(int kind, int score, void (GameController::*how)()) {
    World& w = world();
    w.BaitOnFish.GetNewFish = 1;
    w.Player.FishWeighed = 1;
    w.SpinClick.x = kind;
    w.Player.FishScore = score;
    (gc->*how)();
    engine().frame();
  }
};

TEST(SaveRule, ATripDecisionIsStoredWhole) {
  const int fish = fishKind(), trash = trashKind();
  ASSERT_GE(fish, 0);
  ASSERT_GE(trash, 0);
  Trip t;
  t.start();
  EXPECT_EQ(t.stored(keys::kTripOpen.data()), 1);
  t.decide(fish, 150, &GameController::Keep);
  const int species = catchKind(fish).species;
  const std::string tally = "FishEndday" + std::to_string(species);
  EXPECT_EQ(t.stored("SumScoreFish"), 150);
  EXPECT_EQ(t.stored("FishCaught"), 5);
  EXPECT_EQ(t.stored("FishNumber1"), 3);
  EXPECT_EQ(t.stored(tally.c_str()), 1);
  t.decide(trash, 0, &GameController::Trash);
  EXPECT_EQ(t.stored("TrashScore"), 4);
  const auto writes = t.world().prefs.writeCount();
  t.decide(fish, 90, &GameController::Release);
  EXPECT_EQ(t.world().prefs.writeCount(), writes) << "a release changes nothing stored";
}

// A trip cut short (killed after a Keep) is sold once when the game comes
// back, and not again after that.
TEST(SaveRule, ATripCutShortIsSoldOnceOnTheNextStart) {
  Trip t;
  t.start();
  t.decide(fishKind(), 500, &GameController::Keep);

  testing::Home again;  // a fresh process on the store of the kill
  copyStore(t.world(), again.world());
  again.enterScene("Home");
  ASSERT_TRUE(again.runUntil([&] { return again.engine().sceneName() == "Endday"; }, 30));
  again.engine().frames(3);
  auto& step = again.controller<LoadEndgame>();
  step.BackHome();
  again.engine().frame();
  const int sold = 100 + EndDayScript::MoneyForScore(500);
  EXPECT_EQ(again.stored("Money"), sold);
  EXPECT_EQ(again.stored(keys::kTripOpen.data()), 0);
  EXPECT_EQ(again.stored("FishCaught"), 5);

  testing::Home third;
  copyStore(again.world(), third.world());
  third.enterHome();
  EXPECT_EQ(third.engine().sceneName(), "Home");
  third.engine().frames(5);
  EXPECT_EQ(third.world().HomeController.Money, sold);
}

// The fish records survive a new process whichever way it leaves the
// harbour: the home save and the end of day write the records' levels from
// the world, so a world that had not read them would store a fresh game's
// zeros over every record (the book, the only other reader, may stay shut).
TEST(SaveRule, FishRecordsSurviveANewProcess) {
  const std::vector<std::pair<const char*, int>> records = {
      {"Fish1Number", 2}, {"Fish5Number", 1}, {"Fish6Number", 1}, {"Fish7Number", 2}, {"Fish3Weight", 2500}};
  const struct {
    const char* how;
    std::function<void(testing::Home&)> leave;
  } ways[] = {
      {"leaving the harbour for a trip",
       [](testing::Home& h) {
         h.enterHome();
         h.home->SaveData();
         ASSERT_TRUE(h.engine().loadScene("Game"));
         h.engine().frame();
       }},
      {"a trip cut short, sold by the end of day",
       [](testing::Home& h) {
         h.world().prefs.setInt(keys::kTripOpen.data(), 1);
         h.enterScene("Home");
         ASSERT_TRUE(h.runUntil([&] { return h.engine().sceneName() == "Endday"; }, 30));
         h.engine().frames(3);
         h.controller<LoadEndgame>().BackHome();
         h.engine().frame();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    testing::Home h;
    h.store({{"FirstHome", 1}});
    for (const auto& [k, v] : records) h.world().prefs.setInt(k, v);
    way.leave(h);
    for (const auto& [k, v] : records) EXPECT_EQ(h.stored(k), v) << k;
  }
}

}  // namespace
}  // namespace hd

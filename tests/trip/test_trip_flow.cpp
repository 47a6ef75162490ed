// The trip controller's frame: control groups by rod stage, the catch
// decisions, the clock and every way a trip ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "state/store_keys.h"
#include "support/trip.h"
#include "trip/outcome.h"

namespace hd::testing {
namespace {

// The inputs are the rod stage and the kind of catch; the booleans are the visibility expected
// after one frame. The keep flag stands for the release button too, as both are offered together.
struct StageCase {
  int stage;
  int kind;
  bool hold, hook, fishing, none;
  bool keep, trash;  // decision buttons (only decided at stage 3)
};

TEST(RodStage, ShowsTheControlGroupOfTheStage) {
  // Stages 0 to 3 each show one group and stage 4 shows none. Values outside that range, here 9
  // and -1, fall back to the hold group. At stage 3 kinds 4 and 11 can be kept or released, while
  // 5 and 9 can only be trashed.
  const StageCase cases[] = {
      {0, 0, true, false, false, false, false, false}, {1, 0, false, true, false, false, false, false},
      {2, 0, false, false, true, false, false, false}, {3, 4, false, false, false, true, true, false},
      {3, 11, false, false, false, true, true, false}, {3, 5, false, false, false, true, false, true},
      {3, 9, false, false, false, true, false, true},  {4, 0, false, false, false, false, false, false},
      {9, 0, true, false, false, false, false, false}, {-1, 0, true, false, false, false, false, false},
  };
  for (const StageCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " kind " << c.kind);
    Trip t;
    t.start();
    World& w = t.world();
    w.Player.PlayerMovement = 2;  // an idle angler would hold the stage at 0
    w.GameController.ChangeRodButton = c.stage;
    w.SpinClick.x = c.kind;
    t.engine().frame();
    EXPECT_EQ(t.object("HoldRod").activeSelf(), c.hold);
    EXPECT_EQ(t.object("HookRod").activeSelf(), c.hook);
    EXPECT_EQ(t.object("FishingRod").activeSelf(), c.fishing);
    EXPECT_EQ(t.object("NoneRod").activeSelf(), c.none);
    if (c.stage == 3) {
      EXPECT_EQ(t.object("KeepButton").activeSelf(), c.keep);
      EXPECT_EQ(t.object("ReleaseButton").activeSelf(), c.keep);
      EXPECT_EQ(t.object("TrashButton").activeSelf(), c.trash);
    }
    // Busy angler: no way home; the lure button, wired to nothing, is not offered.
    EXPECT_FALSE(t.object("GoHomeButton").activeSelf());
    EXPECT_FALSE(t.object("CantChangeLure").activeSelf());
    EXPECT_FALSE(t.object("ChangeLureButton").activeSelf());
  }
}

TEST(RodStage, IdleAnglerHoldsTheStageAtReady) {
  Trip t;
  t.start();
  t.world().GameController.ChangeRodButton = 1;
  t.engine().frames(2);
  // The angler has not left its idle state, so the frame overwrites the requested stage 1 with 0.
  EXPECT_EQ(t.world().GameController.ChangeRodButton, 0);
  EXPECT_TRUE(t.object("HoldRod").activeSelf());
  EXPECT_TRUE(t.object("GoHomeButton").activeSelf());
}

struct DressCase {
  int ground, rod, tank, engine, season, survey;
  int capacity;
  const char* clock;
};

TEST(RodStage, LureButtonsShowOnlyWhenTheSceneGivesThemAnAction) {
  Trip t;
  t.start();
  World& w = t.world();
  t.engine().frame();
  EXPECT_FALSE(t.object("ChangeLureButton").activeSelf()) << "a button that does nothing";
  // Once wired, the pair follows the angler as before.
  auto& button = t.object("ChangeLureButton").button;
  // The button part is optional on an object, so it is created if absent before a listener is
  // added. Even an empty listener counts as an action.
  if (!button) button.emplace();
  button->onClick.push_back(Listener([] {}));
  t.engine().frame();
  EXPECT_TRUE(t.object("ChangeLureButton").activeSelf());
  EXPECT_FALSE(t.object("CantChangeLure").activeSelf());
  // A busy angler swaps the pair: the usable button gives way to its blocked twin.
  w.Player.PlayerMovement = 2;
  t.engine().frame();
  EXPECT_FALSE(t.object("ChangeLureButton").activeSelf());
  EXPECT_TRUE(t.object("CantChangeLure").activeSelf());
}

TEST(TripStart, DressesTheSceneForGroundGearAndSeason) {
  // The capacity follows the tank, 10 for tank 0 and 20 for tank 1, and the clock follows the
  // ground. Each row mixes the settings differently, so a part dressed from the wrong field would
  // show. Season 7 has no icon, so all three must stay hidden.
  const DressCase cases[] = {
      {0, 0, 0, 0, 1, 0, 10, "04:59"},
      {1, 1, 1, 1, 2, 0, 20, "06:59"},
      {0, 1, 0, 1, 3, 1, 10, "04:59"},
      {1, 0, 1, 0, 7, 1, 20, "06:59"},
  };
  for (const DressCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ground " << c.ground << " season " << c.season);
    Trip t({.ground = c.ground, .rod = c.rod, .tank = c.tank});
    // All fields and saved values are put in place before start(), because the scene is dressed
    // from them there.
    World& w = t.world();
    w.DataSave.EngineChange = c.engine;
    w.DataSave.Survey3 = c.survey;
    w.HomeController.Season = c.season;
    // The field and the saved key get different non-zero sums, so a result of 0 proves that
    // neither is carried into the trip. FishCaught, in contrast, is loaded from its key.
    w.GameController.SumScoreFish = 500;
    w.prefs.setInt("SumScoreFish", 700);
    w.prefs.setInt("FishCaught", 12);
    t.start();
    EXPECT_EQ(t.object("TripClock").label->text(), c.clock);
    EXPECT_EQ(t.controller<GameController>().PlayerTotolTank, c.capacity);
    EXPECT_EQ(t.object("PlayerTotolTankText").label->text(), std::to_string(c.capacity));
    EXPECT_EQ(t.object("RangeBoatIcon[1]").activeSelf(), c.ground == 1);
    EXPECT_EQ(t.object("Rod[1]").activeSelf(), c.rod == 1);
    EXPECT_EQ(t.object("Rod2").activeSelf(), c.rod == 1);
    EXPECT_EQ(t.object("Tank[1]").activeSelf(), c.tank == 1);
    EXPECT_EQ(t.object("Engine[1]").activeSelf(), c.engine == 1);
    // Seasons count from 1 and the icons from 0, so season 2 lights SeasonIcon[1].
    for (int s = 1; s <= 3; ++s)
      EXPECT_EQ(t.object("SeasonIcon[" + std::to_string(s - 1) + "]").activeSelf(), c.season == s);
    EXPECT_EQ(t.object("CatFishing").activeSelf(), c.survey == 0);
    EXPECT_EQ(w.GameController.SumScoreFish, 0) << "every trip starts from 0";
    EXPECT_EQ(w.DataSave.FishCaught, 12);
  }
}

TEST(TripClock, TurnsRedInTheLastMinute) {
  Trip t;
  t.start();
  auto* timer = t.object("TripClock").get<Timer>();
  const Color start = t.object("TripClock").label->color;
  // The label drops fractions of a second. After 30 frames 60.5 s are left and it reads 01:00;
  // after 61 frames about 59.98 s are left, which reads 00:59 and changes the colour.
  timer->timeValue = 61;
  t.engine().frames(30);
  EXPECT_EQ(t.object("TripClock").label->text(), "01:00");
  EXPECT_EQ(t.object("TripClock").label->color, start);
  t.engine().frames(31);
  EXPECT_EQ(t.object("TripClock").label->text(), "00:59");
  EXPECT_NE(t.object("TripClock").label->color, start);
}

// A landed catch waiting for the decision.
void landed(Trip& t, int kind, int score) {
  World& w = t.world();
  // A decision needs both flags, the one for a fish that has arrived and the one for its weighing,
  // so a test can take one back to see the decision refused.
  w.BaitOnFish.GetNewFish = 1;
  w.Player.FishWeighed = 1;
  w.SpinClick.x = kind;
  w.Player.FishScore = score;
  w.Player.PlayerMovement = 6;
  w.GameController.ChangeRodButton = 3;
  // These three start at 1 so that a decision can be seen to reset them for the next cast.
  w.LongClickButton.Spawn = 1;
  w.LongClickButton.LongBar = 1;
  w.LongClickButton.EffectNumber = 1;
  // The frame lets the controller show the decision buttons for this kind; without it there would
  // be nothing to press.
  t.engine().frame();
}

TEST(Decision, KeepReleaseAndTrash) {
  // The numbers are what one decision adds to counters that start at 0. An endday of 0 means that
  // no end-of-day field is checked.
  struct Case {
    const char* button;
    int kind;
    int tank, sum, cage, trash, endday;  // changes
  };
  // Only a keep fills the tank, scores and counts the fish: 240 goes in whole. A release changes
  // none of the counters, and trash raises only its own.
  const Case cases[] = {
      {"KeepButton", 3, 1, 240, 1, 0, 4},
      {"KeepButton", 11, 1, 240, 1, 0, 7},
      {"ReleaseButton", 3, 0, 0, 0, 0, 0},
      {"TrashButton", 6, 0, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " " << c.kind);
    Trip t;
    t.start();
    World& w = t.world();
    landed(t, c.kind, 240);
    ASSERT_TRUE(t.engine().press(t.object(c.button)));
    EXPECT_EQ(w.GameController.PlayerTank, c.tank);
    EXPECT_EQ(w.GameController.SumScoreFish, c.sum);
    // This is the first catch of the trip, so its own score equals the running sum.
    EXPECT_EQ(t.controller<GameController>().Fish1, c.sum);
    EXPECT_EQ(w.DataSave.FishNumber1, c.cage);
    EXPECT_EQ(w.DataSave.FishCaught, c.cage);
    EXPECT_EQ(w.Player.TrashScore, c.trash);
    EXPECT_EQ(w.prefs.getInt("TrashScore", 0), c.trash) << "trash is saved at once";
    EXPECT_EQ(w.prefs.getInt("SumScoreFish", 0), c.sum);
    if (c.endday) {
      EXPECT_EQ(*w.intField("GameController", "FishEndday" + std::to_string(c.endday)), 1);
    }
    EXPECT_EQ(w.GameController.ChangeRodButton, 0);
    EXPECT_EQ(w.Player.PlayerMovement, 0);
    EXPECT_EQ(w.LongClickButton.Spawn + w.LongClickButton.LongBar + w.LongClickButton.EffectNumber, 0);
    EXPECT_EQ(t.object("IconFish1").activeSelf(), c.cage == 1);
    EXPECT_EQ(w.TankIconBar.TankGetFish, c.tank);
    // The cat picks up the new trash count on the frame after the press, not during the press
    // itself.
    t.engine().frame();
    EXPECT_EQ(t.object("CatFishing").animator->GetBool("Harth"), c.trash == 1);
    t.engine().frame();
    EXPECT_FALSE(t.object("CatFishing").animator->GetBool("Harth")) << "the cat reacts for one frame";
    // The icon and the tank signal are short notices: one second later both must be gone, though
    // the fish stays counted.
    t.engine().frames(60);
    EXPECT_FALSE(t.object("IconFish1").activeSelf());
    EXPECT_EQ(w.TankIconBar.TankGetFish, 0);
  }
}

TEST(Decision, IgnoredUntilTheFirstLandedFishReachedTheAngler) {
  Trip t;
  t.start();
  World& w = t.world();
  landed(t, 2, 100);
  // Taken back after landed() has run its frame, so the buttons are already on screen and only the
  // missing flag can stop the press.
  w.BaitOnFish.GetNewFish = 0;
  for (const char* b : {"KeepButton", "ReleaseButton"}) t.engine().press(t.object(b));
  EXPECT_EQ(w.GameController.ChangeRodButton, 3);
  EXPECT_EQ(w.GameController.PlayerTank, 0);
  EXPECT_EQ(w.LongClickButton.Spawn, 1);
}

// From the second catch of a run the bait flag is already up while the new
// fish still flies to the angler: nothing may act on the previous fish's weighing.
TEST(Decision, WaitsUntilThisFishIsWeighed) {
  Trip t;
  t.start();
  World& w = t.world();
  // A fish of an earlier cast, weighed and gone.
  w.BaitOnFish.GetNewFish = 1;
  // The old weight and score are easy to recognise. If a decision or the card used the previous
  // fish, 999 or 99 would turn up in the checks below.
  w.Player.FishWeight = 999;
  w.Player.FishScore = 99;
  ASSERT_TRUE(t.castAndStrike(40));
  w.HookClick.xx = 6;  // every catch of this grade is a fish
  ASSERT_EQ(t.fight(trackingHand, 120), Trip::Outcome::Landed);
  t.engine().frame();
  // This guards the test itself: the checks that follow mean something only while the new fish is
  // still unweighed.
  ASSERT_EQ(w.Player.FishWeighed, 0) << "the catch is still on its way";
  EXPECT_EQ(t.object("FishText").label->text(), "Weighing...");
  EXPECT_FALSE(t.object("Newrecord").activeSelf());
  GameObject& keep = t.object("KeepButton");
  EXPECT_TRUE(keep.activeInHierarchy());
  // The button is visible but does not accept the press until the weighing is done.
  EXPECT_FALSE(t.engine().press(keep));
  // The methods are also called directly, past the button, so the refusal has to sit in Keep and
  // Release themselves and not just in the button's state.
  t.controller<GameController>().Keep();
  t.controller<GameController>().Release();
  EXPECT_EQ(w.GameController.PlayerTank, 0);
  EXPECT_EQ(w.GameController.SumScoreFish, 0);
  EXPECT_EQ(w.GameController.ChangeRodButton, 3);

  ASSERT_TRUE(t.runUntil([&] { return w.Player.FishWeighed == 1; }, 5));
  t.engine().frame();
  // The score is read before the keep, so the sum can be compared with what this fish was worth
  // when it was weighed.
  const int score = w.Player.FishScore;
  EXPECT_NE(w.Player.FishWeight, 999);
  char line[32];
  // The weight is held in grams and shown in kilograms with two decimals, so 1250 reads as 1.25
  // kg.
  std::snprintf(line, sizeof line, "Weight %.2f kg", w.Player.FishWeight / 1000.0);
  EXPECT_EQ(t.object("FishText").label->text(), line);
  ASSERT_TRUE(t.engine().press(keep));
  EXPECT_EQ(w.GameController.SumScoreFish, score);
  EXPECT_EQ(t.controller<GameController>().Fish1, score);
  EXPECT_EQ(w.GameController.PlayerTank, 1);
  // The first keep used up the weighing, so a second call right after it must not count the same
  // fish again.
  t.controller<GameController>().Keep();
  EXPECT_EQ(w.GameController.PlayerTank, 1) << "one weighing, one decision";
}

// The way names the case in failure messages and also picks the branch: going home and the clock
// have their own, every other name fills the tank.
struct EndCase {
  const char* way;
  int ground, tank;
  int tankBefore;  // fish in the tank before the last keep (-1: no keep)
};

// Every ending leaves once, with the five end-of-trip keys written first.
TEST(TripEnd, EveryWayEndsOnceAndSaves) {
  // On the near ground, 0, the tenth fish ends the trip whatever the tank. On the far ground, 1,
  // the tank must be full, at 10 or 20 fish. Starting from 9 or 19 makes the next keep the last
  // one.
  const EndCase cases[] = {
      {"go home", 0, 0, -1},
      {"clock", 1, 0, -1},
      {"tenth fish, small tank", 0, 0, 9},
      {"tenth fish, large tank", 0, 1, 9},
      {"full small tank, far", 1, 0, 9},
      {"full large tank, far", 1, 1, 19},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.way);
    Trip t({.ground = c.ground, .tank = c.tank, .firstTrip = true});
    World& w = t.world();
    // The saved values differ from 0 and from each other, so a key that was reset or mixed up with
    // another would show at the end.
    w.prefs.setInt("FishNumber1", 4);
    w.prefs.setInt("FishCaught", 40);
    w.prefs.setInt("Food", 13);
    t.start();
    // A first trip opens on its help, which has to be dismissed before the other controls are
    // used.
    ASSERT_TRUE(t.engine().press(t.object("HelpOkButton")));
    GameController& gc = t.controller<GameController>();
    if (std::string(c.way) == "go home") {
      ASSERT_TRUE(t.engine().press(t.object("GoHomeButton")));
    } else if (std::string(c.way) == "clock") {
      // The trip ends when the clock shows 00:00, not when the time has fully run out. After 6
      // frames 1.1 s are left and it reads 00:01; after 18 frames 0.9 s are left and it reads
      // 00:00.
      t.object("TripClock").get<Timer>()->timeValue = 1.2f;
      t.engine().frames(6);
      EXPECT_EQ(gc.endRequests(), 0);
      EXPECT_EQ(t.object("TripClock").label->text(), "00:01");
      t.engine().frames(12);
      EXPECT_EQ(t.object("TripClock").label->text(), "00:00");
    } else {
      // Set before the catch lands, one short of the limit, so only the keep itself can end the
      // trip.
      w.GameController.PlayerTank = c.tankBefore;
      landed(t, 1, 300);
      ASSERT_TRUE(t.engine().press(t.object("KeepButton")));
    }
    // Several frames pass with the end condition still true, which shows that the request is made
    // once and not on every frame.
    t.engine().frames(3);
    EXPECT_EQ(gc.endRequests(), 1);
    // A trip ended by a keep saves one fish more than it started with, 5 and 41, and a sum of 300.
    // The other two ways leave the counts alone and save a sum of 0.
    const int kept = c.tankBefore >= 0 ? 1 : 0;
    EXPECT_EQ(w.prefs.getInt("FishNumber1", -1), 4 + kept);
    EXPECT_EQ(w.prefs.getInt("FishCaught", -1), 40 + kept);
    EXPECT_EQ(w.prefs.getInt("SumScoreFish", -1), 300 * kept);
    EXPECT_EQ(w.prefs.getInt("Food", -1), 13);
    EXPECT_EQ(w.prefs.getInt("FirstGame", -1), 1);
    EXPECT_TRUE(t.runUntil([&] { return t.engine().sceneName() == "Endday"; }, 3));
    // Half a second more in the new scene would reveal a second load that was still waiting.
    t.engine().frames(30);
    EXPECT_EQ(t.engine().loadCount("Endday"), 1);
  }
}

// The large tank holds 20, so ten fish never fill it. The near ground ends anyway on the tenth
// fish, and the far ground goes on.
TEST(TripEnd, NearGroundLargeTankIgnoresTheTenthFishOnlyFarAway) {
  for (const int ground : {0, 1}) {
    SCOPED_TRACE(ground);
    Trip t({.ground = ground, .tank = 1});
    t.start();
    GameController& gc = t.controller<GameController>();
    for (int i = 0; i < 10; ++i) {
      // Every keep clears the catch and returns to stage 0, so the landed state has to be built
      // anew for each fish.
      landed(t, 0, 10);
      ASSERT_TRUE(t.engine().press(t.object("KeepButton")));
    }
    t.engine().frames(2);
    EXPECT_EQ(gc.endRequests(), ground == 0 ? 1 : 0);
    EXPECT_EQ(t.world().GameController.SumScoreFish, 100) << "the tenth fish still scores";
  }
}

TEST(TripEnd, HelpStaysDismissedOnTheNextTrip) {
  Trip t({.firstTrip = true});
  t.start();
  EXPECT_TRUE(t.object("FirstGameUI").activeSelf());
  t.engine().press(t.object("HelpOkButton"));
  t.engine().press(t.object("GoHomeButton"));
  t.engine().frames(2);
  // The same trip object starts again, so the second start finds what the first one left behind
  // and must not open the help.
  t.start();
  EXPECT_FALSE(t.object("FirstGameUI").activeSelf());
}

}  // namespace
}  // namespace hd::testing

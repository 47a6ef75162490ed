// The reel fight on the physics step: outcomes, the fight clock, the
// strength schedule and the catch-zone contacts.
#include <gtest/gtest.h>

#include <cmath>

#include "support/trip.h"
#include "trip/reel.h"

namespace hd::testing {
namespace {

// One physics step per frame, so steps can be counted in frames.
GameOptions stepPerFrame() {
  GameOptions o;
  o.dt = 0.02;
  return o;
}

// Puts the trip straight into a fight at a grade and distance; the reel
// controls start on the next frame.
void enterFight(Trip& t, int grade, float meter) {
  World& w = t.world();
  w.HookClick.xx = grade;
  w.SpinClick.Meter = meter;
  w.Player.PlayerMovement = 3;
  w.GameController.ChangeRodButton = 2;
  t.engine().frame();
}

// The zone answer forced for the fight: the markers' colliders are switched off.
void forceZone(Trip& t, int c) {
  t.object("CatchZone").collider->enabled = false;
  t.object("FishMarker").collider->enabled = false;
  t.world().fishTriggerScript.c = c;
}

int stepsUntil(Trip& t, const std::function<bool()>& done, int maxSteps, int zone) {
  for (int i = 0; i < maxSteps; ++i) {
    if (done()) return i;
    t.world().fishTriggerScript.c = zone;
    t.engine().frame();
  }
  return -1;
}

TEST(Fight, AlwaysInZoneLandsFromFiveMetresInAboutFiveSeconds) {
  Trip t({}, stepPerFrame());
  t.start();
  enterFight(t, 1, 5);
  forceZone(t, 1);
  World& w = t.world();
  const int steps = stepsUntil(
      t, [&] { return w.GameController.ChangeRodButton == 3; }, 400, 1);
  EXPECT_NEAR(steps * 0.02, 5.0, 0.1);
  EXPECT_EQ(w.Player.PlayerMovement, 6);
  // Clamped to 1 at the start of each step, so it stands at most one step above.
  EXPECT_NEAR(w.SpinClick.lineTime, 1.0f, 0.02f / 5 + 1e-6f);
  EXPECT_EQ(w.SpinClick.fishPrefab, 1);
}

TEST(Fight, NeverInZoneBreaksTheLineInAboutFourSecondsBeforeTheEscape) {
  Trip t({}, stepPerFrame());
  t.start();
  enterFight(t, 1, 10);
  forceZone(t, 0);
  World& w = t.world();
  const int steps = stepsUntil(
      t, [&] { return w.Player.PlayerMovement == 7; }, 400, 0);
  EXPECT_NEAR(steps * 0.02, 4.0, 0.1);
  EXPECT_LT(w.SpinClick.Meter, 15.0f);
  EXPECT_NEAR(w.SpinClick.lineTime, 1.0f, 0.25f * 0.02f + 1e-6f) << "the failure puts the line back";
  EXPECT_EQ(w.HookClick.aa, 0);
  EXPECT_EQ(w.LongClickButton.Spawn, 0);
  EXPECT_EQ(w.GameController.ChangeRodButton, 4) << "stage 0, then the failed angler's pause";
}

// The fight's bounds act on the step that reaches them: the escape at 15
// metres and the line break at 0, each checked before the step moves them.
TEST(Fight, EscapeAndLineBreakComeOnTheStepThatReachesTheirBound) {
  const struct {
    const char* what;
    float meter, line;
    int zone;
    int steps;  // until the failure; -1: none within 3 steps
  } cases[] = {
      {"at the escape distance", 15.0f, 0.5f, 1, 1},
      {"just short of it, swimming away", 14.99f, 0.5f, 0, 2},
      {"just short of it, reeled in", 14.99f, 0.5f, 1, -1},
      {"line at 0", 5, 0.0f, 1, 1},
      {"line just above 0", 5, 0.004f, 0, 2},
      {"line just above 0, reeled in", 5, 0.004f, 1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Trip t({}, stepPerFrame());
    t.start();
    enterFight(t, 1, 8);
    forceZone(t, c.zone);
    t.engine().frame();  // the reel controls' first step
    World& w = t.world();
    ASSERT_NE(w.Player.PlayerMovement, 7);
    w.SpinClick.Meter = c.meter;
    w.SpinClick.lineTime = c.line;
    EXPECT_EQ(stepsUntil(
                  t, [&] { return w.Player.PlayerMovement == 7; }, 3, c.zone),
              c.steps);
  }
}

struct ClockCase {
  float before;     // timeAmount before the step
  float addMetres;  // distance change beyond the zone's
};

TEST(Fight, ExhaustedClockPullsTheFishAwayFrom2000) {
  const ClockCase cases[] = {{1997, 0}, {1998, 0}, {1999, 1}, {2500, 1}};
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.before);
    Trip t({}, stepPerFrame());
    t.start();
    enterFight(t, 1, 5);
    forceZone(t, 0);
    t.engine().frame();  // the reel controls' first step
    World& w = t.world();
    w.SpinClick.timeAmount = c.before;
    const float meter = w.SpinClick.Meter;
    t.engine().frame();
    EXPECT_NEAR(w.SpinClick.Meter - meter, 0.02f + c.addMetres, 1e-4f);
  }
  // From 2000 on the fish escapes even while inside the zone.
  Trip t({}, stepPerFrame());
  t.start();
  enterFight(t, 1, 5);
  forceZone(t, 1);
  t.engine().frame();
  t.world().SpinClick.timeAmount = 1999;
  const int steps = stepsUntil(
      t, [&] { return t.world().Player.PlayerMovement == 7; }, 40, 1);
  // Just under 5 metres, then 1 metre a step less the zone's pull: the
  // distance passes 15 on the 11th step and the 12th step lets the fish go.
  EXPECT_EQ(steps, 12);
}

TEST(Fight, FirstSchedulePointAfterTwentyStepsForGradeZeroElseTen) {
  for (int grade = 0; grade <= 7; ++grade) {
    SCOPED_TRACE(grade);
    Trip t({}, stepPerFrame());
    t.start();
    auto* spin = t.object("ReelButton").get<SpinClick>();
    enterFight(t, grade, 8);
    forceZone(t, 1);
    spin->fishMemo = 0.45f;
    World& w = t.world();
    w.SpinClick.fishTime = 0.9f;
    const int steps = stepsUntil(
        t, [&] { return w.SpinClick.timeAmount >= 10; }, 40, 1);
    EXPECT_EQ(steps, grade == 0 ? 20 : 10);
    // The step-0 routine starts from the marker saved by the last fight.
    EXPECT_NEAR(w.SpinClick.fishTime, 0.45f, 1e-6f);
  }
}

struct RoutineCase {
  const char* name;
  float from;  // where the marker starts (the saved marker for step 0)
  float end;
  double seconds;
};

TEST(Fight, StrengthRoutinesMoveAtOneUnitPerSecondAndStopAtTheirEnd) {
  const RoutineCase cases[] = {{"AIFish21", 0, 0.5f, 0.5},        {"AIFish55", 0.9f, 0.1f, 0.8},
                               {"AIFish6Reset", 0.8f, 0.5f, 0.2}, {"testTimeEx3", 0.7f, 0.2f, 0.5},
                               {"AIFish70", 0.6f, 0, 0.6},        {"AIFish710", 0.1f, 0.8f, 0.7}};
  for (const RoutineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StrengthRef r = strengthNamed(c.name);
    ASSERT_TRUE(r);
    Trip t;
    t.start();
    // A grade without a schedule, so only this routine moves the marker.
    enterFight(t, 99, 8);
    forceZone(t, 1);
    t.engine().frame();
    auto* spin = t.object("ReelButton").get<SpinClick>();
    spin->fishMemo = c.from;
    World& w = t.world();
    spin->StartCoroutine(spin->RunStrength(r));
    EXPECT_FLOAT_EQ(w.SpinClick.fishTime, r.routine->fromMemo ? c.from : r.routine->start);
    int frames = 0;
    while (t.engine().scheduler().runningFor(spin) > 0 && frames < 200) {
      t.engine().frame();
      ++frames;
    }
    EXPECT_FLOAT_EQ(w.SpinClick.fishTime, c.end);
    EXPECT_NEAR(frames / 60.0, c.seconds, 2.5 / 60);
  }
}

TEST(Fight, EveryGradeHasTwelveRoutinesAndItsSchedule) {
  int distinct = 0;
  for (int grade = 0; grade <= 7; ++grade) {
    SCOPED_TRACE(grade);
    const auto schedule = scheduleFor(grade);
    EXPECT_EQ(schedule.size(), grade == 5 ? 32u : 22u);
    for (const SchedulePoint& p : schedule) {
      EXPECT_LT(p.time, 2000.0f);
      ASSERT_TRUE(strengthFor(grade, p.step));
    }
    if (grade != 5) distinct += kStrengthSteps;
  }
  EXPECT_EQ(distinct, 84);
  EXPECT_FALSE(strengthFor(8, 0));
  EXPECT_FALSE(strengthFor(-1, 0));
  EXPECT_FALSE(strengthFor(3, 12));
  // The family's pace: grades 3 and 4 wait a fifth of a frame, grade 7 a sixth.
  EXPECT_FLOAT_EQ(strengthFor(3, 4).waitFactor, 0.2f);
  EXPECT_FLOAT_EQ(strengthFor(7, 4).waitFactor, 1.0f / 6);
  EXPECT_EQ(strengthFor(5, 3).routine, strengthFor(0, 3).routine);
}

TEST(Fight, TheLandedCatchGoesAtTheAnglerAndClearingItLaterDoesNothing) {
  Trip t({}, stepPerFrame());
  t.start();
  auto* spin = t.object("ReelButton").get<SpinClick>();
  enterFight(t, 1, 0.01f);
  forceZone(t, 1);
  ASSERT_GE(stepsUntil(
                t, [&] { return t.world().GameController.ChangeRodButton == 3; }, 20, 1),
            0);
  const ObjectRef caught = spin->d;
  ASSERT_NE(caught, nullptr) << "the landing spawns the catch";
  // It swims to the angler and takes itself away there.
  ASSERT_TRUE(t.runUntil([&] { return caught == nullptr; }, 10));
  EXPECT_EQ(spin->d, nullptr);
  // As the catch card's close button does, after the catch is gone.
  const OpInfo* clear = spin->classInfo().op("DestroyFishPrefab");
  ASSERT_NE(clear, nullptr);
  t.engine().dispatch([&] { clear->call(*spin); });
  t.engine().frame();
  EXPECT_EQ(t.world().GameController.ChangeRodButton, 3);
}

TEST(CatchZone, ContactFollowsTheTwoMarkers) {
  Trip t({}, stepPerFrame());
  t.start();
  enterFight(t, 1, 8);
  t.engine().frame();
  World& w = t.world();
  GameObject& hookBar = t.object("HookBar");
  GameObject& fishBar = t.object("FishBarSlider");
  const float reach =
      (t.object("CatchZone").collider->size.y + t.object("FishMarker").collider->size.y) / 2 / hookBar.size.y;
  struct Case {
    float hook, fish;
    int c;
  };
  const Case cases[] = {{0.5f, 0.5f, 1},
                        {0.9f, 0.2f, 0},
                        {0.5f, 0.5f + reach * 0.9f, 1},
                        {0.5f, 0.5f + reach * 1.2f, 0},
                        {0.2f, 0.2f - reach * 0.8f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hook << " vs " << c.fish);
    // Hold the markers in place for a few steps, as a player holding the marker still would.
    for (int i = 0; i < 3; ++i) {
      w.SpinClick.hookTime = c.hook + (w.SpinClick.PointerDown ? -0.02f : 0.02f);
      hookBar.slider->setValue(c.hook);
      fishBar.slider->setValue(c.fish);
      t.engine().frame();
    }
    EXPECT_EQ(w.fishTriggerScript.c, c.c);
  }
}

}  // namespace
}  // namespace hd::testing

// The cast button: charge, starting distance and the bite grade of a release.
#include <gtest/gtest.h>

#include "support/trip.h"
#include "trip/cast.h"

namespace hd::testing {
namespace {

LongClickButton& castButton(Trip& t) { return *t.object("CastButton").get<LongClickButton>(); }

// Presses the cast button and releases it at charge `fill` without a frame in
// between, so the release sees exactly that charge.
void releaseAt(Trip& t, float fill) {
  LongClickButton& b = castButton(t);
  // A required time of 1 makes the timer value and the charge the same number, so a case's fill
  // can be written straight into pointerDownTimer.
  b.requiredHoldTime = 1;
  b.OnPointerDown();
  b.pointerDownTimer = fill;
  b.OnPointerUp();
}

struct GradeCase {
  int ground;
  float fill;
  int draw;
  int grade;
  bool perfect;
};

TEST(CastGrade, ReleaseChargeAndDrawGiveTheGrade) {
  // Values sit on and just beside each limit. On ground 0 with draw 1, 0.4499 is short and gives
  // 3, 0.45 is already plain and gives 4, and 0.8 still gives 4 because the perfect band excludes
  // both its ends.
  const GradeCase cases[] = {
      // near ground: perfect is strictly between 0.8 and 0.85, short strictly below 0.45
      {0, 0.825f, 1, 0, true},
      {0, 0.825f, 0, 5, true},
      {0, 0.8f, 1, 4, false},
      {0, 0.85f, 0, 1, false},
      {0, 0.8001f, 0, 5, true},
      {0, 0.8499f, 1, 0, true},
      {0, 0.45f, 1, 4, false},
      {0, 0.4499f, 1, 3, false},
      {0, 0.1f, 0, 2, false},
      {0, 0.6f, 0, 1, false},
      // far ground: three perfect grades, three short ones
      {1, 0.825f, 0, 5, true},
      {1, 0.825f, 1, 6, true},
      {1, 0.825f, 2, 7, true},
      {1, 0.3f, 2, 0, false},
      {1, 0.3f, 1, 3, false},
      {1, 0.3f, 0, 2, false},
      {1, 0.6f, 1, 4, false},
      {1, 0.6f, 0, 1, false},
      {1, 0.8f, 0, 1, false},
      {1, 0.85f, 1, 4, false},
      {1, 0.45f, 0, 1, false},
  };
  for (const GradeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ground " << c.ground << " fill " << c.fill << " draw " << c.draw);
    Trip t({.ground = c.ground});
    t.start();
    t.world().random.rig(c.draw);
    releaseAt(t, c.fill);
    const World& w = t.world();
    EXPECT_EQ(w.HookClick.xx, c.grade);
    EXPECT_EQ(w.LongClickButton.EffectNumber, c.perfect ? 1 : 0);
    EXPECT_EQ(w.random.riggedLeft(), 0u) << "the release draws exactly once";
    EXPECT_EQ(w.HookClick.aa, 0);
    EXPECT_EQ(w.HookClick.FishTimeHook, 1.0f);
    EXPECT_EQ(w.Player.PlayerMovement, 2);
    EXPECT_EQ(w.LongClickButton.Spawn, 1);
  }
}

TEST(CastGrade, UnknownGroundKeepsGradeAndBite) {
  // Ground 2 is neither of the two graded grounds. Grade and bite are planted as 6 and 1 so that a
  // write would show, and 0.825, perfect on grounds 0 and 1, must leave EffectNumber at 0.
  Trip t({.ground = 2});
  t.start();
  World& w = t.world();
  w.HookClick.xx = 6;
  w.HookClick.aa = 1;
  releaseAt(t, 0.825f);
  EXPECT_EQ(w.HookClick.xx, 6);
  EXPECT_EQ(w.HookClick.aa, 1);
  EXPECT_EQ(w.LongClickButton.EffectNumber, 0);
}

struct HoldCase {
  int frames;
  float meter;
  bool wrapped;
};

// Distance is ten times the charge with a floor of 5: 60 of 90 frames give 6.6667, while 27 frames
// would give 3 and are raised to 5. At 100 frames the bar has started again and stands near 0.11,
// so the floor applies once more.
TEST(CastCharge, HoldSetsDistanceAndWrapsPastFull) {
  // The scene's bar fills in 1.5 s (90 frames).
  const HoldCase cases[] = {{12, 5, false}, {27, 5, false}, {60, 6.6667f, false}, {84, 9.3333f, false}, {100, 5, true}};
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.frames);
    Trip t;
    t.start();
    t.world().random.rig(0);
    t.cast(c.frames);
    // One frame of holding is worth about 0.11 m, so a tolerance of 0.02 still catches a hold that
    // is a frame off.
    EXPECT_NEAR(t.world().SpinClick.Meter, c.meter, 0.02f);
    EXPECT_EQ(t.world().log.contains("Many"), c.wrapped);
    if (c.wrapped) {
      EXPECT_LT(t.world().LongClickButton.FillLongClick, 0.45f);
    }
  }
}

TEST(CastButton, PressWhileBaitIsOutDoesNothing) {
  Trip t;
  t.start();
  t.cast(50);
  World& w = t.world();
  ASSERT_EQ(w.LongClickButton.Spawn, 1);
  const int grade = w.HookClick.xx;
  // A graded release leaves aa at 0, so the 1 planted here shows whether the second release was
  // ignored.
  w.HookClick.aa = 1;
  GameObject& button = t.object("CastButton");
  button.animator->SetBool("Down", false);
  const auto draws = w.random.riggedLeft();
  t.engine().pointerDownOn(button);
  EXPECT_EQ(w.Player.PlayerMovement, 2);
  EXPECT_FALSE(button.animator->GetBool("Down"));
  t.engine().pointerUpOn(button, false);
  EXPECT_EQ(w.HookClick.xx, grade);
  EXPECT_EQ(w.HookClick.aa, 1) << "a refused press has no release either";
  EXPECT_EQ(w.random.riggedLeft(), draws);
}

TEST(CastButton, BaitFliesToTheFloatAndOpensTheHookStage) {
  Trip t;
  t.start();
  t.cast(50);
  EXPECT_TRUE(t.runUntilStage(1, 1.5)) << "the bait travels its curve in one second";
  EXPECT_TRUE(t.world().log.contains("Bait"));
  // The rods are checked one frame after the stage changes, which gives the scene a frame to swap
  // them.
  t.engine().frame();
  EXPECT_TRUE(IsActive(&t.object("HookRod")));
  EXPECT_FALSE(IsActive(&t.object("HoldRod")));
  // The next press destroys the thrown bait.
  EXPECT_NE(t.engine().find("Bait(Clone)"), nullptr);
}

}  // namespace
}  // namespace hd::testing

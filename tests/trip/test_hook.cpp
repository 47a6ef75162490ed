// The bite: its delay, the strike window and the hand-over to the fight.
#include <gtest/gtest.h>

#include "support/trip.h"
#include "trip/hook.h"

namespace hd::testing {
namespace {

// Casts and waits for the hook stage; the bite case is rigged to `biteCase`.
void toHookStage(Trip& t, int biteCase) {
  t.world().random.rig(0);  // grade draw of the release
  t.cast(50);
  // Rigged only after the cast, because the release takes its own draw first and the bite case has
  // to come from this later one.
  t.world().random.rig(biteCase);
  ASSERT_TRUE(t.runUntilStage(1, 2));
}

struct DelayCase {
  int bait;
  int biteCase;
  double seconds;
};

TEST(Bite, ComesAfterTheCaseDelay) {
  // The expected delay is 7 seconds plus the case for bait 0 and 4 seconds plus the case for bait
  // 1, so bait 1 with case 2 bites after 6.
  const DelayCase cases[] = {{0, 0, 7}, {0, 1, 8}, {0, 2, 9}, {1, 0, 4}, {1, 1, 5}, {1, 2, 6}};
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bait " << c.bait << " case " << c.biteCase);
    Trip t({.bait = c.bait});
    t.start();
    toHookStage(t, c.biteCase);
    World& w = t.world();
    ASSERT_TRUE(t.runUntil([&] { return w.HookClick.aa == 1; }, 0.2));
    // Timing starts at the frame that schedules the bite, so the time spent casting and reaching
    // the hook stage does not count.
    const double scheduled = t.engine().time().time;
    ASSERT_TRUE(t.runUntil([&] { return w.HookClick.FishOn == 1; }, 10));
    // Both moments are seen only at frame ends, hence a tolerance of one and a half frames, 0.025
    // s.
    EXPECT_NEAR(t.engine().time().time - scheduled, c.seconds, 1.5 / 60);
    EXPECT_EQ(w.HookClick.CheckHook, 0);
    EXPECT_TRUE(IsActive(&t.object("HookPrompt")));
  }
}

TEST(Bite, PressBeforeTheBiteDoesNothing) {
  Trip t;
  t.start();
  toHookStage(t, 0);
  // One second of frames stays well below the shortest delay in the table above, so no bite can
  // have come yet.
  t.engine().frames(60);
  World& w = t.world();
  w.SpinClick.lineTime = 0.3f;
  t.engine().press(t.object("HookButton"));
  EXPECT_EQ(w.Player.PlayerMovement, 2);
  EXPECT_EQ(w.SpinClick.lineTime, 0.3f);
}

TEST(Bite, StrikeInTheLastFrameOfTheWindowAndAMissRightAfter) {
  for (const bool pressInTime : {true, false}) {
    SCOPED_TRACE(pressInTime);
    Trip t;
    t.start();
    toHookStage(t, 0);
    World& w = t.world();
    ASSERT_TRUE(t.runUntil([&] { return w.HookClick.FishOn == 1; }, 10));
    // The last frame: what is left is no more than one frame's share.
    const float perFrame = 0.25f * t.frameDt();
    // The window drains by 0.25 per second, about 0.0042 per frame at 60 frames a second. Stopping
    // at one share or less, but above 0, leaves exactly one frame in which a strike still counts.
    ASSERT_TRUE(t.runUntil([&] { return w.HookClick.FishTimeHook <= perFrame; }, 5));
    ASSERT_GT(w.HookClick.FishTimeHook, 0.0f);
    if (!pressInTime) t.engine().frame();  // now at 0 or below
    t.engine().press(t.object("HookButton"));
    if (pressInTime) {
      EXPECT_EQ(w.Player.PlayerMovement, 3);
      EXPECT_EQ(w.HookClick.CheckHook, 1);
      EXPECT_TRUE(t.runUntilStage(2, 0.6));
    } else {
      EXPECT_EQ(w.Player.PlayerMovement, 2) << "a press after the window is no strike";
      // The miss is acted on in the frame after the window closes, and the stage changes one frame
      // later still.
      t.engine().frame();
      EXPECT_EQ(w.Player.PlayerMovement, 7);
      EXPECT_EQ(w.HookClick.aa, 0);
      EXPECT_EQ(w.LongClickButton.Spawn, 0);
      t.engine().frame();
      EXPECT_EQ(w.GameController.ChangeRodButton, 4) << "the failed angler hides every control";
      EXPECT_TRUE(t.runUntilStage(0, 1.1));
      t.engine().frame();
      EXPECT_TRUE(IsActive(&t.object("HoldRod")));
    }
  }
}

TEST(Bite, HidingTheHookControlsEndsThePendingBite) {
  Trip t;
  t.start();
  toHookStage(t, 0);
  World& w = t.world();
  ASSERT_TRUE(t.runUntil([&] { return w.HookClick.aa == 1; }, 0.2));
  auto* hook = t.object("HookButton").get<HookClick>();
  EXPECT_EQ(t.engine().scheduler().runningFor(hook), 1u);
  // Stage 4 shows no control group, so the hook button goes inactive and its running wait must end
  // with it.
  w.GameController.ChangeRodButton = 4;
  t.engine().frame();
  EXPECT_EQ(t.engine().scheduler().runningFor(hook), 0u);
}

}  // namespace
}  // namespace hd::testing

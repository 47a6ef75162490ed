// The first trip teaches the fight: the coach says what to do as the fight
// happens, and what came before cannot spoil the first fight. The fight
// shows its line's strength as tension on the rod and the line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/fight_start.h"
#include "support/trip.h"
#include "trip/feedback.h"
#include "trip/reel.h"

namespace hd::testing {
namespace {

// Puts the trip straight into a fight, prepared as the strike prepares it.
void enterFight(Trip& t, int grade, float meter) {
  prepareFight(t.world(), grade, meter);
  t.engine().frame();
}

// Holds both markers where a case puts them for long enough to be read.
void holdMarkers(Trip& t, float hook, float fish, int frames) {
  World& w = t.world();
  for (int i = 0; i < frames; ++i) {
    t.object("ReelButton").get<SpinClick>()->Reset();
    w.SpinClick.hookTime = hook + 1.0f / 60;
    t.object("HookBar").slider->setValue(hook);
    w.SpinClick.fishTime = fish;
    t.object("FishBarSlider").slider->setValue(fish);
    w.SpinClick.lineTime = 1;
    w.SpinClick.Meter = 8;
    t.engine().frame();
  }
}

TEST(ReelCoach, TheFirstTripsFightSaysWhatToDoAsItHappens) {
  Trip t({.firstTrip = true});
  t.start();
  ASSERT_TRUE(t.engine().press(t.object("HelpOkButton")));
  // A schedule of grade 9 never moves the fish, so the markers stay where the cases put them.
  enterFight(t, 9, 8);
  t.engine().frames(2);  // the reel controls start
  ASSERT_TRUE(t.shown("ReelHint"));
  EXPECT_FALSE(t.shown("SpinPrompt")) << "one prompt at a time";
  // The fight opens with the zone at the top and the fish at the bottom.
  EXPECT_EQ(t.object("ReelHint").label->text(), "Let go to lower it");
  struct Case {
    float hook, fish;
    const char* says;
  };
  const Case cases[] = {{0.5f, 0.5f, "Keep the fish inside the green zone"},
                        {0.1f, 0.8f, "Hold Reel to raise the green zone"},
                        {0.9f, 0.1f, "Let go to lower it"},
                        {0.3f, 0.35f, "Keep the fish inside the green zone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    holdMarkers(t, c.hook, c.fish, 60);
    EXPECT_EQ(t.object("ReelHint").label->text(), c.says);
    EXPECT_TRUE(t.shown("ReelHint"));
  }
  // A fish at the zone's edge does not flicker the line: it stands long enough to be read.
  holdMarkers(t, 0.9f, 0.1f, 60);
  holdMarkers(t, 0.1f, 0.8f, 3);
  holdMarkers(t, 0.5f, 0.5f, 3);
  EXPECT_EQ(t.object("ReelHint").label->text(), "Hold Reel to raise the green zone");

  // Landed: the lesson is over for this trip.
  t.world().SpinClick.Meter = -0.1f;
  t.engine().frames(3);
  ASSERT_EQ(t.world().GameController.ChangeRodButton, 3);
  enterFight(t, 9, 8);
  t.engine().frames(3);
  EXPECT_FALSE(t.shown("ReelHint"));
}

TEST(ReelCoach, LaterTripsFightWithoutTheCoach) {
  Trip t;
  t.start();
  enterFight(t, 1, 8);
  t.engine().frames(30);
  EXPECT_FALSE(t.shown("ReelHint"));
  EXPECT_TRUE(t.shown("SpinPrompt")) << "the standing prompt until Reel is first held";
}

// A missed bite before it leaves the first fight as
// every fight starts: a full line, the zone at the top, Reel let go, the fish
// outside the zone; and a player who follows the fish lands it.
TEST(ReelCoach, NothingBeforeTheFirstFightSpoilsIt) {
  for (int grade : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(grade);
    Trip t({.firstTrip = true});
    t.start();
    ASSERT_TRUE(t.engine().press(t.object("HelpOkButton")));
    World& w = t.world();
    t.cast(42);
    ASSERT_TRUE(t.runUntilStage(1, 3));
    ASSERT_TRUE(t.runUntil([&] { return w.HookClick.FishOn == 1; }, 10));
    ASSERT_TRUE(t.runUntil([&] { return w.Player.PlayerMovement == 7; }, 5)) << "the bite goes by";
    ASSERT_TRUE(t.runUntil([&] { return t.shown("CastButton"); }, 3));
    ASSERT_TRUE(t.castAndStrike(60));
    w.HookClick.xx = grade;
    t.engine().frames(2);
    EXPECT_NEAR(w.SpinClick.lineTime, 1, 0.02);
    EXPECT_FALSE(w.SpinClick.PointerDown);
    EXPECT_EQ(w.fishTriggerScript.c, 0);
    EXPECT_TRUE(t.shown("ReelHint"));
    EXPECT_EQ(t.fight(trackingHand, 60), Trip::Outcome::Landed);
  }
}

TEST(LineTension, TheRodBendsAndTheLineShakesAsTheLineWeakens) {
  Trip t;
  t.start();
  GameObject& rod = t.object("Rod[0]");
  GameObject& tip = t.object("RodTip");
  GameObject& line = t.object("FishingLine");
  const Vec2 tipHome = tip.localPos;
  const Color lineHome = line.line->color;
  enterFight(t, 9, 8);
  World& w = t.world();
  struct Case {
    float line;
    float bendAtLeast, bendAtMost;
    bool reddened;
  };
  const Case cases[] = {{1.0f, 0, 0.5f, false}, {0.6f, 8, 12, true}, {0.1f, 19, 24, true}};
  float lastBend = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    w.SpinClick.lineTime = c.line;
    w.fishTriggerScript.c = 1;
    t.engine().frame();
    const float bend = -rod.rotation;
    EXPECT_GE(bend, c.bendAtLeast);
    EXPECT_LE(bend, c.bendAtMost);
    EXPECT_GT(bend, lastBend) << "a weaker line bends the rod further";
    lastBend = bend;
    EXPECT_EQ(line.line->color.g < lineHome.g, c.reddened);
    if (c.line < 1) {
      EXPECT_GT(std::abs(tip.localPos.x - tipHome.x) + std::abs(tip.localPos.y - tipHome.y), 1.0f);
    }
  }
  // The shake moves the tip from frame to frame.
  const Vec2 before = tip.localPos;
  w.SpinClick.lineTime = 0.1f;
  t.engine().frame();
  EXPECT_NE(before.x, tip.localPos.x);
  // Out of the fight the rod and the line are put back.
  w.GameController.ChangeRodButton = 0;
  w.Player.PlayerMovement = 0;
  t.engine().frames(2);
  EXPECT_EQ(rod.rotation, 0);
  EXPECT_EQ(tip.localPos.x, tipHome.x);
  EXPECT_EQ(tip.localPos.y, tipHome.y);
  EXPECT_EQ(line.line->color, lineHome);
}

}  // namespace
}  // namespace hd::testing

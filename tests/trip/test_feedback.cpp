// What the player is told and shown on a trip: the failure messages, the
// perfect-cast banner, the bite indicator, the fight gauge's legend and
// colours, and the motion around the float.
#include <gtest/gtest.h>

#include "support/trip.h"
#include "trip/feedback.h"
#include "trip/props.h"

namespace hd::testing {
namespace {

// Casts (42 of the 90 frames: a plain cast) and waits for the bite.
bool castAndWaitForBite(Trip& t, int holdFrames = 42) {
  t.cast(holdFrames);
  return t.runUntilStage(1, 3) && t.runUntil([&] { return t.world().HookClick.FishOn == 1; }, 10);
}

TEST(TripFeedback, EachFailureSaysWhatHappenedAndHidesTheCastControlsUntilIdle) {
  enum How { Miss, Escape, Break };
  struct Case {
    How how;
    const char* text;
  } cases[] = {{Miss, "Missed the bite"}, {Escape, "It got away"}, {Break, "The line broke"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Trip t;
    t.start();
    World& w = t.world();
    GameObject& message = t.object("TripMessage");
    EXPECT_FALSE(message.activeInHierarchy());
    if (c.how == Miss) {
      ASSERT_TRUE(castAndWaitForBite(t));
    } else {
      ASSERT_TRUE(t.castAndStrike(42));
      if (c.how == Escape) w.SpinClick.Meter = 14.99f;  // the next steps away from the zone lose it
    }
    ASSERT_TRUE(t.runUntil([&] { return w.Player.PlayerMovement == 7; }, 12));
    // Every frame of the failure pause: the message shows, the cast controls do not.
    int pauseFrames = 0;
    while (w.Player.PlayerMovement == 7 && pauseFrames < 200) {
      t.engine().frame();
      ++pauseFrames;
      EXPECT_TRUE(message.activeInHierarchy());
      EXPECT_EQ(message.label->text(), c.text);
      if (w.Player.PlayerMovement == 7) {
        EXPECT_FALSE(t.object("HoldRod").activeInHierarchy()) << pauseFrames;
      }
    }
    EXPECT_EQ(w.Player.Failures, 1) << "one failure, however long the fight kept stepping";
    // The cast controls come back, and the message goes after its time.
    EXPECT_TRUE(t.runUntil([&] { return t.object("HoldRod").activeInHierarchy(); }, 0.2));
    EXPECT_TRUE(t.runUntil([&] { return !message.activeInHierarchy(); }, 1.0));
  }
}

TEST(TripFeedback, OnlyAPerfectCastShowsItsBannerAndOnlyForAMoment) {
  struct Case {
    int holdFrames;
    bool perfect;
  } cases[] = {{74, true}, {42, false}, {80, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holdFrames);
    Trip t;
    t.start();
    GameObject& banner = t.object("PerfectCast");
    EXPECT_FALSE(banner.activeInHierarchy());
    t.cast(c.holdFrames);
    EXPECT_EQ(t.world().LongClickButton.EffectNumber == 1, c.perfect);
    EXPECT_EQ(banner.activeInHierarchy(), c.perfect);
    EXPECT_EQ(banner.label->text(), "\u2728 Perfect cast! \u2728");
    // Gone after a moment although the cast stays perfect until the catch is decided.
    t.engine().frames(120);
    EXPECT_FALSE(banner.activeInHierarchy());
  }
}

TEST(TripFeedback, TheBiteShowsAtTheFloatWhichDipsUntilStruck) {
  Trip t;
  t.start();
  World& w = t.world();
  GameObject& ring = t.object("BiteRing");
  GameObject& floater = t.object("Float");
  // A fresh process reads CheckHook 0 before any bite: no indicator then.
  EXPECT_EQ(w.HookClick.CheckHook, 0);
  EXPECT_FALSE(ring.activeInHierarchy());
  float highest = floater.localPos.y, lowest = highest;
  t.cast(42);
  ASSERT_TRUE(t.runUntil(
      [&] {
        if (w.HookClick.FishOn == 1) return true;
        highest = std::min(highest, floater.localPos.y);
        lowest = std::max(lowest, floater.localPos.y);
        EXPECT_FALSE(ring.activeInHierarchy());
        return false;
      },
      12));
  EXPECT_GT(lowest - highest, 4.0f) << "the float rides the swell";
  EXPECT_LE(lowest - highest, 6.01f);
  t.engine().frames(2);
  EXPECT_TRUE(ring.activeInHierarchy());
  EXPECT_TRUE(t.object("FishOnSign").activeInHierarchy());
  EXPECT_GT(floater.localPos.y, (highest + lowest) / 2 + 4.0f) << "under while the fish tugs";
  t.engine().press(t.object("HookButton"));
  t.engine().frames(2);
  EXPECT_FALSE(ring.activeInHierarchy());
}

TEST(TripFeedback, TheFightGaugeExplainsItselfAndTheZoneStandsApartFromTheFish) {
  Trip t;
  t.start();
  ASSERT_TRUE(t.castAndStrike(42));
  t.engine().frame();
  struct Legend {
    const char* key;
    const char* label;
    const char* text;
    const char* shows;
  } legends[] = {{"LegendZoneKey", "LegendZone", "Catch zone", "CatchZone"},
                 {"LegendFishKey", "LegendFish", "Fish", "FishMarker"}};
  for (const Legend& l : legends) {
    SCOPED_TRACE(l.label);
    EXPECT_TRUE(t.object(l.label).activeInHierarchy());
    EXPECT_EQ(t.object(l.label).label->text(), l.text);
    // The key's colour is the colour of what it names, drawn solid.
    Color key = t.object(l.key).image->color, shown = t.object(l.shows).image->color;
    EXPECT_EQ((Color{key.r, key.g, key.b, 255}), (Color{shown.r, shown.g, shown.b, 255}));
    EXPECT_GE(shown.a, 0xc0);
  }
  const Color zone = t.object("CatchZone").image->color, fish = t.object("FishMarker").image->color;
  const int apart = std::abs(zone.r - fish.r) + std::abs(zone.g - fish.g) + std::abs(zone.b - fish.b);
  EXPECT_GT(apart, 200);
  // The gauge's own fills stay faint so the two markers are what stands out.
  EXPECT_LT(t.object("HookBar").image->color.a, 0x40);
  EXPECT_EQ(t.object("FishBarSlider").image->color.a, 0);
  // Out of the fight the legend goes with the gauge.
  t.world().GameController.ChangeRodButton = 0;
  t.engine().frame();
  EXPECT_FALSE(t.object("LegendZone").activeInHierarchy());
}

TEST(TripFeedback, SplashesMarkTheBaitLandingTheBiteAndTheCatchThenFade) {
  Trip t;
  t.start();
  World& w = t.world();
  auto* splashes = t.object("Splashes").get<TripSplashes>();
  ASSERT_NE(splashes, nullptr);
  EXPECT_EQ(splashes->made, 0);
  t.cast(42);
  ASSERT_TRUE(t.runUntilStage(1, 3));
  t.engine().frame();
  EXPECT_EQ(splashes->made, 1) << "the bait lands";
  ASSERT_FALSE(t.object("Splashes").children().empty());
  const ObjectRef first = t.object("Splashes").children().front().get();
  ASSERT_TRUE(t.runUntil([&] { return w.HookClick.FishOn == 1; }, 10));
  t.engine().frame();
  EXPECT_EQ(splashes->made, 2) << "the bite";
  EXPECT_EQ(first, nullptr) << "an old splash is gone";
  t.engine().press(t.object("HookButton"));
  ASSERT_TRUE(t.runUntilStage(2, 1));
  EXPECT_EQ(t.fight(trackingHand, 60), Trip::Outcome::Landed);
  t.engine().frame();
  EXPECT_EQ(splashes->made, 3) << "the catch leaves the water";
  // The landed catch turns over on its way to the angler.
  GameObject* caught = nullptr;
  for (GameObject* o : t.engine().scene()->objects())
    if (o->tag == "Fish" && o->get<Tumble>() && !o->destroyed()) caught = o;
  ASSERT_NE(caught, nullptr);
  const float before = caught->rotation;
  t.engine().frames(5);
  EXPECT_NE(caught->rotation, before);
}

TEST(TripFeedback, MotionFollowsGameTimeAlone) {
  // Two trips played alike move alike, frame for frame.
  auto positions = [](Trip& t) {
    std::vector<float> out;
    for (const char* n : {"Float", "WavesNear", "WavesFar"}) {
      const Vec2 p = t.object(n).localPos;
      out.push_back(p.x);
      out.push_back(p.y);
    }
    return out;
  };
  Trip a, b;
  a.start();
  b.start();
  a.cast(50);
  b.cast(50);
  for (int i = 0; i < 200; ++i) {
    a.engine().frame();
    b.engine().frame();
  }
  EXPECT_EQ(positions(a), positions(b));
  EXPECT_NE(a.object("WavesNear").localPos.x, 0.0f) << "the waves have moved";
}

}  // namespace
}  // namespace hd::testing

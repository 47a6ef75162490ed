// The small actors that show the trip's state: line colour, bite frame,
// perfect-cast effect, the rod's poses and the clouds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "support/trip.h"
#include "trip/cast.h"
#include "trip/props.h"

namespace hd::testing {
namespace {

TEST(Props, LineBarColourBands) {
  // Strong line white, weakening amber, about to break red.
  const Color white{0xf2, 0xf2, 0xf2, 255}, amber{0xf2, 0xa9, 0x3b, 255}, red{0xe8, 0x41, 0x2c, 255};
  struct Case {
    float line;
    bool color1, color2;
    Color shown;
  };
  // Each band includes its lower bound: 0.2999 is still red while 0.3 is amber, and 0.6999 is
  // still amber while 0.7 is white. Amber is the state with both flags off.
  const Case cases[] = {{0.0f, false, true, red},       {0.2999f, false, true, red}, {0.3f, false, false, amber},
                        {0.6999f, false, false, amber}, {0.7f, true, false, white},  {1.0f, true, false, white}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Trip t;
    t.start();
    GameObject& bar = t.object("LineBar");
    auto* script = bar.get<BarScript>();
    t.world().SpinClick.lineTime = c.line;
    script->animator = &bar;
    // Update is called directly instead of running a frame, so nothing else in the scene can
    // change lineTime between setting it and reading the bar.
    script->Update();
    EXPECT_EQ(bar.animator->GetBool("Color1"), c.color1);
    EXPECT_EQ(bar.animator->GetBool("Color2"), c.color2);
    EXPECT_EQ(bar.image->color, c.shown);
  }
}

TEST(Props, RodBrokenPoseLastsUntilTheAnglerIsIdleAgain) {
  Trip t;
  t.start();
  World& w = t.world();
  GameObject& rod = t.object("RodAnim");
  w.Player.PlayerMovement = 7;
  t.engine().frame();
  EXPECT_TRUE(rod.animator->GetBool("Broken"));
  EXPECT_TRUE(t.object("Angler").animator->GetBool("Broken"));
  // The angler leaves the broken state without any input. The rod follows the field, so its flag
  // is checked only after one more frame.
  EXPECT_TRUE(t.runUntil([&] { return w.Player.PlayerMovement == 0; }, 1.1));
  t.engine().frame();
  EXPECT_FALSE(rod.animator->GetBool("Broken"));
  w.Player.PlayerMovement = 5;
  // With movement 5 the skew field chooses the pose: 1 gives the back pose and must leave the idle
  // one off.
  w.Player.PlayerSkewBack = 1;
  t.engine().frame();
  EXPECT_TRUE(rod.animator->GetBool("BackSpining"));
  EXPECT_FALSE(rod.animator->GetBool("IdleSpining"));
}

TEST(Props, BiteFrameAndPerfectEffectFollowTheirFields) {
  Trip t;
  t.start();
  World& w = t.world();
  // The three passes take the bite frame from on to off and the effect from off to on and off
  // again, so both directions of each flag are covered.
  for (const int check : {0, 1, 2}) {
    w.HookClick.CheckHook = check;
    w.LongClickButton.EffectNumber = check == 1 ? 1 : 0;
    t.engine().frame();
    EXPECT_EQ(t.object("BiteFrame").animator->GetBool("FrameFishHook"), check == 0);
    EXPECT_EQ(t.object("PerfectEffect").animator->GetBool("Effect"), check == 1);
  }
}

// The actors set their flags only when what they follow changes: after any
// run of states the flags are those a fresh trip shows for the last state.
TEST(Props, FlagsDependOnTheStateAloneNotOnTheWayThere) {
  // One row holds all the inputs that apply() writes to the world. A non-zero trigger also drops a
  // bait into the float before the actors update.
  struct State {
    int movement, skew, fishOn, check, effect, trigger, tank, zone;
  };
  // The order matters for the trip that lives through the whole run. Movements 4 and 5 come with
  // several skews in a row, so a pose must also change when only the skew does.
  const State run[] = {
      {1, 0, 0, 2, 0, 0, 0, 0}, {2, 0, 0, 2, 1, 0, 0, 0}, {2, 0, 1, 0, 1, 0, 0, 1}, {3, 0, 1, 1, 0, 1, 0, 1},
      {4, 0, 0, 2, 0, 1, 0, 0}, {4, 1, 0, 2, 0, 0, 0, 2}, {5, 0, 0, 2, 0, 0, 0, 1}, {5, 1, 0, 2, 0, 0, 0, 0},
      {5, 1, 0, 2, 0, 1, 0, 0}, {6, 0, 0, 2, 0, 0, 1, 1}, {7, 0, 0, 0, 0, 0, 1, 1}, {0, 0, 0, 2, 0, 1, 0, 0},
      {4, 2, 0, 2, 0, 0, 0, 0}, {1, 0, 0, 2, 0, 0, 0, 1},
  };
  // FloatTringger is missing here on purpose: it depends on earlier states, so a fresh trip could
  // not predict it. The loop below checks it against baitIn instead.
  const std::vector<std::pair<const char*, std::vector<const char*>>> flags = {
      {"Angler",
       {"Hold", "Pitch", "Hook", "IdleSpin", "IdleSpining", "BackSpin", "BackSpining", "FolowSpin", "FolowSpining",
        "GetFish", "Broken"}},
      {"RodAnim",
       {"Hold", "Pitch", "FishOn", "Hook", "IdleSpin", "IdleSpining", "BackSpin", "BackSpining", "GetFish", "Broken"}},
      {"Float", {"FloatOut", "FloatHook"}},
      {"BiteFrame", {"FrameFishHook"}},
      {"PerfectEffect", {"Effect"}},
      {"HookButton", {"FishOn"}},
      {"TankIcon", {"Getfish"}},
      {"FishMarker", {"FishOn"}},
  };
  // Only these classes are updated, not the whole scene, so controllers outside the list cannot
  // move the state on before the flags are compared.
  const std::vector<std::string_view> actors = {"Player", "Rod",       "Float",       "Frame",
                                                "Effect", "HookClick", "TankIconBar", "FishBar"};
  auto apply = [&](Trip& t, const State& s) {
    World& w = t.world();
    w.Player.PlayerMovement = s.movement;
    w.Player.PlayerSkewBack = s.skew;
    w.HookClick.FishOn = s.fishOn;
    w.HookClick.CheckHook = s.check;
    w.LongClickButton.EffectNumber = s.effect;
    w.TankIconBar.TankGetFish = s.tank;
    w.fishTriggerScript.c = s.zone;
    if (s.trigger) {
      // The trigger handler is called by hand with a local object tagged as bait, so no cast has
      // to be played to get a landing.
      GameObject bait("bait");
      bait.tag = "Bait";
      t.object("Float").get<Float>()->OnTriggerEnter2D(bait);
    }
    // Every actor, hidden or not, runs once on this state.
    for (GameObject* o : t.engine().scene()->objects())
      for (const auto& c : o->controllers())
        if (std::find(actors.begin(), actors.end(), c->className()) != actors.end()) c->Update();
  };
  Trip along;
  along.start();
  bool baitIn = false;  // the float's trigger flag holds from the bait landing until the catch is out or lost
  for (std::size_t i = 0; i < std::size(run); ++i) {
    SCOPED_TRACE(::testing::Message() << "state " << i);
    apply(along, run[i]);
    // Movement 6 or 7 clears the flag even if it was set before. In this run the trigger of state
    // 3 holds it up to state 8, states 9 and 10 clear it, and the trigger of state 11 raises it
    // again until the end.
    baitIn = run[i].movement != 6 && run[i].movement != 7 && (baitIn || run[i].trigger);
    EXPECT_EQ(along.object("Float").animator->GetBool("FloatTringger"), baitIn);
    // A new trip for each state has no history, which makes its flags the reference for the
    // long-running one.
    Trip fresh;
    fresh.start();
    apply(fresh, run[i]);
    for (const auto& [object, names] : flags)
      for (const char* name : names)
        EXPECT_EQ(along.object(object).animator->GetBool(name), fresh.object(object).animator->GetBool(name))
            << object << " " << name;
  }
}

TEST(Props, CloudLivesUntilItHasPassedItsEnd) {
  Trip t;
  t.start();
  auto* gen = t.object("CloudGenerator").get<CloudGeneratorScript>();
  const float endX = t.object("CloudEnd").worldPos().x;
  gen->SpawnCloud({endX, 100});
  GameObject* cloud = t.object("CloudGenerator").children().back().get();
  auto* script = cloud->get<CloudScript>();
  ASSERT_NE(script, nullptr);
  // The speed is drawn per cloud, so only its range can be checked: 0.1 to 0.2 world units, both
  // ends included.
  EXPECT_GE(script->speed, 0.1f * gen->worldUnit);
  EXPECT_LE(script->speed, 0.2f * gen->worldUnit);
  EXPECT_EQ(script->endPosX, endX);
  // Standing exactly at the end it stays; one step past it goes.
  const float speed = script->speed;
  // With no speed the cloud stays exactly on the end position, which shows that the end itself
  // does not count as passed.
  script->speed = 0;
  t.engine().frames(2);
  EXPECT_FALSE(cloud->destroyed());
  const auto& clouds = t.object("CloudGenerator").children();
  // The cloud must still be the newest child, since the count below expects one cloud to go and
  // none to join.
  EXPECT_EQ(clouds.back().get(), cloud);
  script->speed = speed;
  const std::size_t before = clouds.size();
  t.engine().frame();
  EXPECT_EQ(clouds.size(), before - 1);
}

TEST(Props, CloudReferencesGoNullWithTheirClouds) {
  Trip t;
  t.start();
  GameObject& generator = t.object("CloudGenerator");
  auto* gen = generator.get<CloudGeneratorScript>();
  gen->SpawnCloud({t.object("CloudEnd").worldPos().x + 1, 100});
  // A spawned cloud past its end goes on the next frame.
  const ObjectRef cloud = generator.children().back().get();
  ASSERT_NE(cloud, nullptr);
  t.engine().frame();
  EXPECT_EQ(cloud, nullptr);
  // The call gets a reference that has already gone null and has to return without effect.
  SetActive(cloud, true);
  // Templates that are gone spawn nothing, on demand or from the timer.
  const std::size_t before = generator.children().size();
  for (GameObject* tmpl : gen->clouds) t.engine().destroy(tmpl);
  for (GameObject* tmpl : gen->clouds) EXPECT_EQ(tmpl, nullptr);
  gen->SpawnCloud({0, 100});
  // This runs slightly longer than one whole spawn interval at 60 frames a second, so the timer
  // comes due at least once with its templates gone.
  t.engine().frames(static_cast<int>(gen->spawnInterval * 60) + 2);
  // Clouds already in the sky may leave during these frames, so the count may fall but must not
  // grow.
  EXPECT_LE(generator.children().size(), before);
}

}  // namespace
}  // namespace hd::testing

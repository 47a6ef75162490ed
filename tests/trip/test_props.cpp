// The small actors that show the trip's state: line colour, bite frame,
// perfect-cast effect, the rod's poses and the clouds.
#include <gtest/gtest.h>

#include "support/trip.h"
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
  EXPECT_TRUE(t.runUntil([&] { return w.Player.PlayerMovement == 0; }, 1.1));
  t.engine().frame();
  EXPECT_FALSE(rod.animator->GetBool("Broken"));
  w.Player.PlayerMovement = 5;
  w.Player.PlayerSkewBack = 1;
  t.engine().frame();
  EXPECT_TRUE(rod.animator->GetBool("BackSpining"));
  EXPECT_FALSE(rod.animator->GetBool("IdleSpining"));
}

TEST(Props, BiteFrameAndPerfectEffectFollowTheirFields) {
  Trip t;
  t.start();
  World& w = t.world();
  for (const int check : {0, 1, 2}) {
    w.HookClick.CheckHook = check;
    w.LongClickButton.EffectNumber = check == 1 ? 1 : 0;
    t.engine().frame();
    EXPECT_EQ(t.object("BiteFrame").animator->GetBool("FrameFishHook"), check == 0);
    EXPECT_EQ(t.object("PerfectEffect").animator->GetBool("Effect"), check == 1);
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
  EXPECT_GE(script->speed, 0.1f * gen->worldUnit);
  EXPECT_LE(script->speed, 0.2f * gen->worldUnit);
  EXPECT_EQ(script->endPosX, endX);
  // Standing exactly at the end it stays; one step past it goes.
  const float speed = script->speed;
  script->speed = 0;
  t.engine().frames(2);
  EXPECT_FALSE(cloud->destroyed());
  const auto& clouds = t.object("CloudGenerator").children();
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
  SetActive(cloud, true);
  // Templates that are gone spawn nothing, on demand or from the timer.
  const std::size_t before = generator.children().size();
  for (GameObject* tmpl : gen->clouds) t.engine().destroy(tmpl);
  for (GameObject* tmpl : gen->clouds) EXPECT_EQ(tmpl, nullptr);
  gen->SpawnCloud({0, 100});
  t.engine().frames(static_cast<int>(gen->spawnInterval * 60) + 2);
  EXPECT_LE(generator.children().size(), before);
}

}  // namespace
}  // namespace hd::testing

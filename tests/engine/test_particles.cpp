/*
 * Checks a particle pool driven by a seed and a clock, first on its own and then through the
 * controller that runs it in a scene. Pool tests call restart with a seed and start time, advance
 * with rising times, and then ask look for a slot's appearance at a chosen time. Scene tests load
 * an object carrying the emitter, run frames and read its pool. Equal seeds have to give equal
 * pools, so two runs can be compared slot by slot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/particles.h"
#include "support/engine_harness.h"

namespace hd::testing {
namespace {

// Exact comparison of floats, with no tolerance: the same seed must repeat the same values, not
// nearly the same ones.
bool sameSpark(const Spark& a, const Spark& b) {
  return a.from == b.from && a.velocity == b.velocity && a.born == b.born && a.life == b.life && a.fall == b.fall &&
         a.size == b.size && a.color == b.color;
}

// Walks the full capacity, including slots that are unused or whose spark has died, so leftovers
// from an earlier burst have to match too.
bool samePool(const SparkPool& a, const SparkPool& b) {
  for (std::size_t i = 0; i < SparkPool::kCapacity; ++i)
    if (!sameSpark(a.sparks()[i], b.sparks()[i])) return false;
  return a.bursts() == b.bursts();
}

BurstStyle fireworks() {
  BurstStyle s;
  s.colors[0] = {255, 60, 60, 255};
  s.colors[1] = {10, 130, 255, 255};
  // Has to agree with the number of colour slots filled above.
  s.colorCount = 2;
  s.area = {1000, 200};
  return s;
}

// Steps of `dt` up to `seconds`, the way the frame loop advances it.
void run(SparkPool& p, std::uint64_t seed, double dt, double seconds, const BurstStyle& s) {
  p.restart(seed, 0);
  // Rounds before converting, because a quotient just under a whole number would lose a step to
  // truncation. Two seconds at 1/60 give 120.
  const int steps = static_cast<int>(std::lround(seconds / dt));
  // Includes both ends, so 120 steps make 121 calls. Times are i * dt rather than a running sum,
  // which would gather rounding error differently at each frame rate.
  for (int i = 0; i <= steps; ++i) p.advance(i * dt, {640, 200}, s);
}

TEST(SparkPool, TheSameSeedGivesTheSameShowAtAnyFrameRate) {
  const BurstStyle s = fireworks();
  SparkPool reference;
  run(reference, 7, 1.0 / 60, 2.0, s);
  // Makes sure the reference holds several bursts, so that equality below means more than two
  // nearly empty pools.
  ASSERT_GT(reference.bursts(), 2);
  struct Case {
    std::uint64_t seed;
    double dt;
    bool same;
  } cases[] = {{7, 1.0 / 60, true}, {7, 1.0 / 30, true}, {7, 0.02, true}, {8, 1.0 / 60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seed) + " at " + std::to_string(c.dt));
    SparkPool p;
    run(p, c.seed, c.dt, 2.0, s);
    EXPECT_EQ(samePool(p, reference), c.same);
  }
}

TEST(SparkPool, ASparkFliesOutFallsAndFades) {
  BurstStyle s = fireworks();
  // Without a rise there is no rocket, so slot 0 is already a spark. The zero area further down
  // removes the random offset, which lets the start be compared with the exact centre.
  s.rise = 0;
  s.sparks = 8;
  s.area = {0, 0};
  SparkPool p;
  p.restart(1, 0);
  ASSERT_EQ(p.advance(0, {500, 300}, s), 1);
  SparkLook start, mid, late;
  ASSERT_TRUE(p.look(0, 0, s.gravity, start));
  const float life = p.sparks()[0].life;
  ASSERT_TRUE(p.look(0, life * 0.5, s.gravity, mid));
  ASSERT_TRUE(p.look(0, life * 0.95, s.gravity, late));
  EXPECT_EQ(start.pos, (Vec2{500, 300}));
  // Below where it would be flying straight: gravity pulls it down.
  const Spark& k = p.sparks()[0];
  // Screen y grows downwards, so a greater y is lower. The extra 1 keeps rounding alone from
  // passing the check.
  EXPECT_GT(mid.pos.y, k.from.y + k.velocity.y * life * 0.5f + 1);
  EXPECT_GT(start.color.a, mid.color.a);
  EXPECT_GT(mid.color.a, late.color.a);
  EXPECT_FALSE(p.look(0, life + 0.01, s.gravity, late)) << "gone after its life";
  EXPECT_FALSE(p.look(0, -0.01, s.gravity, late)) << "not before its birth";
}

TEST(SparkPool, ARocketClimbsToItsBurstFirst) {
  BurstStyle s = fireworks();
  // Slot 0 holds the rocket and the spray follows from slot 1. At exactly 0.5 the rocket is gone
  // and the spark is visible, so the handover has neither a gap nor an overlap.
  s.rise = 0.5f;
  SparkPool p;
  p.restart(3, 0);
  p.advance(0, {640, 200}, s);
  SparkLook rocket, spark;
  ASSERT_TRUE(p.look(0, 0.25, s.gravity, rocket));
  EXPECT_FALSE(p.look(1, 0.25, s.gravity, spark)) << "the spray waits for the rocket";
  ASSERT_TRUE(p.look(1, 0.5, s.gravity, spark));
  EXPECT_NEAR(rocket.pos.x, spark.pos.x, 1e-3);
  EXPECT_GT(rocket.pos.y, spark.pos.y) << "the rocket is still on its way up";
  EXPECT_FALSE(p.look(0, 0.5, s.gravity, rocket)) << "the rocket is gone once it bursts";
}

TEST(SparkPool, StaysInsideItsPool) {
  // A spray far beyond the pool's capacity, a gap of zero, and a negative spark count.
  struct Case {
    int sparks;
    float every;
  } cases[] = {{100000, 0.05f}, {40, 0.0f}, {-5, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sparks);
    BurstStyle s = fireworks();
    s.sparks = c.sparks;
    // Equal bounds take the randomness out of the gap, so the burst count can be limited from both
    // sides.
    s.everyMin = s.everyMax = c.every;
    SparkPool p;
    p.restart(5, 0);
    p.advance(0, {640, 200}, s);
    SparkLook rocket;
    EXPECT_TRUE(p.look(0, 0.1, s.gravity, rocket)) << "a spray larger than the pool does not wrap onto its rocket";
    for (int i = 1; i < 600; ++i) p.advance(i / 60.0, {640, 200}, s);
    // Bursts at least 0.05 s apart, however the gap is set.
    EXPECT_LE(p.bursts(), 10 * 20 + 1);
    EXPECT_GT(p.bursts(), 10);
  }
  // A stalled clock does not fire every missed burst at once.
  SparkPool p;
  p.restart(5, 0);
  EXPECT_LE(p.advance(3600, {640, 200}, fireworks()), 3);
}

class Emitter : public ::testing::Test, public EngineHarness {
 protected:
  void SetUp() override {
    // Registered before load, since the scene names the class. The colour list holds one bad word
    // on purpose, and Show starts inactive so that each test decides when it begins.
    add<ParticleEmitter>();
    seed(11);
    load("T", R"({"name": "T", "objects": [
      {"name": "Show", "active": false, "pos": [640, 200], "size": [1000, 200],
       "controllers": [{"class": "ParticleEmitter", "fields": {"colors": "#ff0000 bad #00ff00", "everyMin": 0.2,
                                                              "everyMax": 0.3}}]}]})");
    engine().frame();
  }
  const ParticleEmitter& emitter() { return *object("Show").get<ParticleEmitter>(); }
};

TEST_F(Emitter, RunsOnlyWhileShownAndStartsAfreshEachTime) {
  frames(60);
  EXPECT_EQ(emitter().pool().bursts(), 0) << "hidden: nothing launched";
  object("Show").SetActive(true);
  frames(60);
  const int first = emitter().pool().bursts();
  EXPECT_GE(first, 3);
  EXPECT_EQ(emitter().style().colorCount, 2u) << "a word that is no colour is left out";
  object("Show").SetActive(false);
  frames(60);
  // Hiding stops the launches but leaves the count in place; the reset comes with the next
  // showing.
  EXPECT_EQ(emitter().pool().bursts(), first);
  object("Show").SetActive(true);
  frames(1);
  // The earlier count was at least 3, so 1 or less after a single frame shows that the pool
  // restarted.
  EXPECT_LE(emitter().pool().bursts(), 1);
}

TEST_F(Emitter, TakesNoDrawFromTheGameStream) {
  // Reseeded after the scene is set up, so both generators start level. One draw taken by the
  // emitter during the 120 frames would shift the sequence compared below.
  world.random.seed(99);
  Random untouched(99);
  object("Show").SetActive(true);
  frames(120);
  ASSERT_GT(emitter().pool().bursts(), 0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(world.random.range(0, 1 << 30), untouched.range(0, 1 << 30));
}

TEST(EmitterSeed, FollowsTheGameSeed) {
  // Returns the whole harness, because the pools compared below belong to objects inside it and
  // must stay alive until the end.
  auto show = [](std::uint64_t seed) {
    auto h = std::make_unique<EngineHarness>();
    h->add<ParticleEmitter>();
    h->seed(seed);
    h->load("T", R"({"name": "T", "objects": [{"name": "Show", "size": [800, 200],
                     "controllers": ["ParticleEmitter"]}]})");
    h->engine().frames(90);
    return h;
  };
  auto a = show(1), b = show(1), c = show(2);
  const SparkPool& pa = a->object("Show").get<ParticleEmitter>()->pool();
  ASSERT_GT(pa.bursts(), 0);
  EXPECT_TRUE(samePool(pa, b->object("Show").get<ParticleEmitter>()->pool()));
  EXPECT_FALSE(samePool(pa, c->object("Show").get<ParticleEmitter>()->pool()));
}

}  // namespace
}  // namespace hd::testing

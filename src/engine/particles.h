#pragma once
// Sparks for fireworks and the like: bursts at random moments and places
// inside the emitter's box, each a rocket that climbs and then a spray of
// sparks that fly out, fall and fade. A spark's look at any moment follows
// from its launch alone, so a step costs only the launches due; the pool is
// fixed and nothing is allocated while it runs. The random stream is the
// emitter's own, seeded from the game's seed: sparks never take a draw the
// game's logic would have had.
#include <array>
#include <cstdint>
#include <string>

#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

// A small stream of its own (splitmix64): the same numbers on every platform.
class SparkRandom {
 public:
  explicit SparkRandom(std::uint64_t seed = 0) : state_(seed) {}
  std::uint64_t next();
  // Uniform in [lo, hi].
  float range(float lo, float hi);

 private:
  std::uint64_t state_;
};

struct BurstStyle {
  static constexpr std::size_t kMaxColors = 8;
  std::array<Color, kMaxColors> colors{};
  std::size_t colorCount = 0;              // none: white sparks
  int sparks = 40;                         // per burst
  float speedMin = 120, speedMax = 260;    // reference pixels per second
  float gravity = 160;                     // pixels per second squared, downwards
  float lifeMin = 0.8f, lifeMax = 1.3f;    // seconds a spark shows
  float everyMin = 0.3f, everyMax = 0.6f;  // seconds between bursts
  float rise = 0.45f;                      // the rocket's climb before it bursts; 0: none
  float size = 6;                          // a spark's width in reference pixels
  Vec2 area{0, 0};                         // bursts inside this box about the emitter's centre
};

struct Spark {
  Vec2 from, velocity;
  double born = 0;
  float life = 0;  // seconds; 0 marks a free slot
  float fall = 1;  // the share of gravity it feels (a rocket climbs straight)
  float size = 0;
  Color color;
};

struct SparkLook {
  Vec2 pos;
  Color color;  // alpha faded over the spark's life
  float size = 0;
};

class SparkPool {
 public:
  static constexpr std::size_t kCapacity = 384;

  // A new show: empty pool, a stream from `seed`, the first burst at `firstAt`.
  void restart(std::uint64_t seed, double firstAt);
  // Launches every burst due by `now` around `centre`; returns how many.
  int advance(double now, Vec2 centre, const BurstStyle& style);
  // Where slot `i` shows at `now`; false when it does not show then.
  bool look(std::size_t i, double now, float gravity, SparkLook& out) const;
  // Slots showing at `now`.
  std::size_t live(double now) const;
  const std::array<Spark, kCapacity>& sparks() const { return pool_; }
  int bursts() const { return bursts_; }
  double nextBurst() const { return nextBurst_; }

 private:
  Spark& take();
  void launch(double at, Vec2 centre, const BurstStyle& s);
  std::array<Spark, kCapacity> pool_{};
  std::size_t next_ = 0;
  SparkRandom random_;
  double nextBurst_ = 0;
  int bursts_ = 0;
};

// Scene data's particle emitter: while its object shows, bursts go off inside
// its `size` box; the renderer draws the pool. Each showing is a new show.
class ParticleEmitter : public ControllerOf<ParticleEmitter> {
 public:
  static constexpr const char* kClassName = "ParticleEmitter";
  static void Describe(ClassBuilder<ParticleEmitter>& b);

  std::string colors = "#ffd34d #ff6b6b #7fd7ff #c38cff #8cff9a";  // "#rrggbb" words
  int sparks = 40;
  float speedMin = 120, speedMax = 260, gravity = 160;
  float lifeMin = 0.8f, lifeMax = 1.3f;
  float everyMin = 0.3f, everyMax = 0.6f;
  float rise = 0.45f, size = 6;
  float delay = 0;  // seconds before the first burst

  void OnEnable() override;
  void Update() override;

  const SparkPool& pool() const { return pool_; }
  const BurstStyle& style() const { return style_; }

 private:
  void readStyle();
  SparkPool pool_;
  BurstStyle style_;
};

}  // namespace hd

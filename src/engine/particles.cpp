/*
 * Runs firework shows in a fixed ring of sparks. Showing an emitter copies its fields into a style
 * and restarts the pool with a fresh seed; each update then launches the bursts that have fallen
 * due. A launch writes only start values and birth times, and look() works out position, colour
 * and size from those for whatever moment is asked. Drawing order of random numbers matters: an
 * added or moved draw changes the rest of the show.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/engine.h"

namespace hd {

namespace {
constexpr float kTau = 6.2831853f;

std::uint64_t mix(std::uint64_t z) {
  // Each step can be undone, so two different inputs never give the same result.
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t nameHash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}
}  // namespace

std::uint64_t SparkRandom::next() {
  state_ += 0x9e3779b97f4a7c15ull;
  return mix(state_);
}

float SparkRandom::range(float lo, float hi) {
  if (hi <= lo) return lo;
  // The top 24 bits divided by 2^24 - 1 reach both ends: a draw of 0 gives lo, 16777215 gives hi.
  const double t = static_cast<double>(next() >> 40) / static_cast<double>((1ull << 24) - 1);
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
}

void SparkPool::restart(std::uint64_t seed, double firstAt) {
  pool_ = {};
  next_ = 0;
  random_ = SparkRandom(seed);
  nextBurst_ = firstAt;
  bursts_ = 0;
}

Spark& SparkPool::take() {
  // Round the ring: the slot taken is the one launched longest ago.
  Spark& s = pool_[next_];
  next_ = (next_ + 1) % pool_.size();
  return s;
}

void SparkPool::launch(double at, Vec2 centre, const BurstStyle& s) {
  ++bursts_;
  const Vec2 half = s.area * 0.5f;
  // With y pointing down, this keeps bursts in the upper 70% of the box: a height of 100 allows
  // offsets from -50 to 20.
  const Vec2 burst{centre.x + random_.range(-half.x, half.x), centre.y + random_.range(-half.y, half.y * 0.4f)};
  auto pick = [&] {
    if (s.colorCount == 0) return Color{};
    const auto i = static_cast<std::size_t>(random_.next() % s.colorCount);
    return s.colors[i];
  };
  const Color main = pick(), second = pick();
  const float rise = std::max(s.rise, 0.0f);
  if (rise > 0) {
    Spark& r = take();
    const Vec2 from{burst.x, centre.y + half.y};
    // Starts at the box's bottom edge with the speed that reaches the burst point just as its life
    // ends: from y 300 to 120 in 0.45 s is -400 per second.
    r = Spark{from, Vec2{0, (burst.y - from.y) / rise}, at, rise, 0, s.size, main};
  }
  // Leaves one slot for the rocket, so a single burst can't wrap round the ring and overwrite
  // itself.
  const int n = std::clamp(s.sparks, 0, static_cast<int>(kCapacity) - 1);
  for (int i = 0; i < n; ++i) {
    Spark& p = take();
    // Each spark gets its own slice of the circle and strays up to 0.8 of it: with 40 sparks,
    // slices of 9 degrees and up to 7.2 of stray.
    const float angle = kTau * (static_cast<float>(i) + random_.range(0, 0.8f)) / static_cast<float>(n);
    const float speed = random_.range(s.speedMin, s.speedMax);
    // The floor keeps a zero life, which marks a free slot, from being written.
    const float life = std::max(random_.range(s.lifeMin, s.lifeMax), 0.05f);
    p = Spark{burst,
              Vec2{std::cos(angle) * speed, std::sin(angle) * speed},
              at + rise,
              life,
              1,
              s.size * random_.range(0.7f, 1.15f),
              random_.range(0, 1) < 0.75f ? main : second};
  }
}

int SparkPool::advance(double now, Vec2 centre, const BurstStyle& style) {
  // The gap must stay above zero or the loop below would never end when both intervals are 0.
  const double gapMin = std::max(static_cast<double>(style.everyMin), 0.05);
  // A long pause (a stalled frame) does not make up the bursts it missed.
  if (now - nextBurst_ > 1.0) nextBurst_ = now;
  int launched = 0;
  while (nextBurst_ <= now) {
    // Launched at its due time rather than at now, so sparks of a late frame are already as far
    // along as they should be.
    launch(nextBurst_, centre, style);
    ++launched;
    nextBurst_ += std::max(static_cast<double>(random_.range(style.everyMin, style.everyMax)), gapMin);
  }
  return launched;
}

bool SparkPool::look(std::size_t i, double now, float gravity, SparkLook& out) const {
  if (i >= pool_.size()) return false;
  const Spark& s = pool_[i];
  const auto t = static_cast<float>(now - s.born);
  // Skips free slots before the division by life, and sparks whose rocket is still climbing, as
  // their birth lies ahead.
  if (s.life <= 0 || t < 0 || t >= s.life) return false;
  const float p = t / s.life;
  out.pos = {s.from.x + s.velocity.x * t, s.from.y + s.velocity.y * t + 0.5f * gravity * s.fall * t * t};
  out.color = s.color;
  // A rocket keeps its light; a spark fades out late and shrinks a little.
  const float fade = s.fall > 0 ? 1 - p * p : 1;
  out.color.a = static_cast<std::uint8_t>(static_cast<float>(s.color.a) * fade);
  out.size = s.fall > 0 ? s.size * (1 - 0.4f * p) : s.size;
  return true;
}

std::size_t SparkPool::live(double now) const {
  std::size_t n = 0;
  SparkLook l;
  for (std::size_t i = 0; i < pool_.size(); ++i)
    if (look(i, now, 0, l)) ++n;
  return n;
}

void ParticleEmitter::Describe(ClassBuilder<ParticleEmitter>& b) {
  HD_FIELDS(b, ParticleEmitter, colors, sparks, speedMin, speedMax, gravity, lifeMin, lifeMax, everyMin, everyMax, rise,
            size, delay)
}

void ParticleEmitter::readStyle() {
  style_ = BurstStyle{};
  std::string_view rest = colors;
  while (!rest.empty() && style_.colorCount < style_.colors.size()) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find(' '), rest.size());
    // A malformed word is dropped without using up a colour slot.
    if (auto c = parseColor(rest.substr(0, end))) style_.colors[style_.colorCount++] = *c;
    rest.remove_prefix(end);
  }
  style_.sparks = sparks;
  style_.speedMin = speedMin;
  style_.speedMax = speedMax;
  style_.gravity = gravity;
  style_.lifeMin = lifeMin;
  style_.lifeMax = lifeMax;
  style_.everyMin = everyMin;
  style_.everyMax = everyMax;
  style_.rise = rise;
  style_.size = size;
  style_.area = gameObject().size;
}

// The style is read only here, so fields changed while the emitter shows take effect at its next
// showing.
void ParticleEmitter::OnEnable() {
  readStyle();
  // Another emitter, or the same one shown on another frame, gives another show.
  const Engine& e = engine();
  const std::uint64_t seed = mix(e.config().seed ^ mix(nameHash(gameObject().name) + e.time().frameCount));
  pool_.restart(seed, e.time().time + std::max(delay, 0.0f));
}

// The centre is read anew each time, so later bursts follow a moving emitter while sparks already
// launched keep their paths.
void ParticleEmitter::Update() { pool_.advance(engine().time().time, gameObject().worldPos(), style_); }

}  // namespace hd

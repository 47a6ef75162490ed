#pragma once
// Presentational motion on game time: panels scaling and fading in and out,
// buttons giving way under a press, counters popping when their number
// changes. Only what is drawn moves; the objects' state changes at once, so
// the game plays the same with or without a screen.
#include <array>
#include <cstdint>

#include "engine/object.h"

namespace hd {

enum class MotionKind : std::uint8_t { Open, Close, Release, Pop };

struct MotionEntry {
  ObjectRef object;
  double start = 0;
  MotionKind kind = MotionKind::Open;
};

// How an object is drawn this frame: a uniform scale and shift of reference
// coordinates (p' = scale * p + shift), an alpha factor, and whether it shows
// at all (a closed panel still shows while it fades out).
struct Look {
  float scale = 1;
  Vec2 shift{0, 0};
  float alpha = 1;
  bool shown = true;
  Vec2 apply(Vec2 p) const { return p * scale + shift; }
};

class Motion {
 public:
  static constexpr double kPanelSeconds = 0.15;
  static constexpr double kPressSeconds = 0.12;
  static constexpr double kPopSeconds = 0.25;
  static constexpr float kHeldScale = 0.94f;
  static constexpr float kPanelFromScale = 0.9f;

  // A fixed table: the oldest entry gives way, nothing is allocated.
  void add(GameObject& o, MotionKind kind, double now);
  // No entry still running at `now`.
  bool idle(double now) const;
  void clear() { entries_ = {}; }
  // The look of an object from its own and its ancestors' entries; `held`
  // are buttons held down (pointer or key), drawn a little smaller.
  Look look(const GameObject& o, double now, const GameObject* held1 = nullptr,
            const GameObject* held2 = nullptr) const;

  static double duration(MotionKind k);

 private:
  const MotionEntry* running(const GameObject& o, double now) const;
  std::array<MotionEntry, 32> entries_{};
  std::size_t next_ = 0;
};

}  // namespace hd

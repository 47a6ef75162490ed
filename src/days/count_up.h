#pragma once
// The result screens' climbing numbers: a shown value rises toward its total
// at 500 per second of frame time and is printed with no decimals. Each
// count-up keeps its own text buffer, so a frame of climbing allocates nothing.
#include <string_view>

namespace hd {

class GameObject;

class CountUp {
 public:
  static constexpr float kRate = 500.0f;

  // One frame. Climbs `shown` toward `total` and prints it in `text` (and
  // sets `bar`, when given). Returns true on a frame that finds the value
  // already arrived: the climb itself never finishes in the frame it moved.
  bool step(float& shown, int total, float dt, GameObject* text, GameObject* bar = nullptr);

  // A tap skips the climb: the value arrives at once (the next step() sees
  // it arrived, as after a climb).
  void finish(float& shown, int total, GameObject* text, GameObject* bar = nullptr);

  // `value` printed with no decimals, in this count-up's buffer.
  std::string_view format(float value);

 private:
  char buf_[32] = {};
};

// A whole number printed into `buf` (valid until the next call with it).
std::string_view formatInt(char (&buf)[16], int value);

}  // namespace hd

/*
 * Moves a shown number toward its total by frame time and prints it, with an optional slider
 * following along; callers repeat the step each frame until it reports arrival.
 */
#include "days/count_up.h"

#include <charconv>

#include "engine/controller.h"
#include "engine/number_text.h"

namespace hd {

bool CountUp::step(float& shown, int total, float dt, GameObject* text, GameObject* bar) {
  const float target = static_cast<float>(total);
  if (shown >= target) shown = target;
  if (target > shown) {
    // With dt 0.1 a climb to 120 shows 50, 100, then 120, and the fourth call returns true. A
    // total of 0 returns true at once, leaving text and bar untouched.
    shown += dt * kRate;
    if (shown > target) shown = target;
    if (bar && bar->slider) bar->slider->setValue(shown);
    SetText(text, format(shown));
    return false;
  }
  return true;
}

void CountUp::finish(float& shown, int total, GameObject* text, GameObject* bar) {
  shown = static_cast<float>(total);
  if (bar && bar->slider) bar->slider->setValue(shown);
  SetText(text, format(shown));
}

std::string_view CountUp::format(float value) {
  auto [end, ec] = writeFixed(buf_, buf_ + sizeof buf_, value, 0);
  if (ec != std::errc()) return {};
  return {buf_, static_cast<std::size_t>(end - buf_)};
}

std::string_view formatInt(char (&buf)[16], int value) {
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return {buf, static_cast<std::size_t>(end - buf)};
}

}  // namespace hd

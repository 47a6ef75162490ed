#pragma once
// Label texts for the trip's per-frame and per-step read-outs. Each controller
// owns one of these, so refreshing a label formats into a fixed buffer and
// never allocates (the label itself skips unchanged text).
#include <charconv>
#include <cstdio>
#include <string_view>

#include "engine/object.h"

namespace hd {

// A number as the game's plain float text: the shortest form that reads back
// the same ("0.5", "1", "0.0166667").
struct PlainFloat {
  char s[32];
  explicit PlainFloat(float v) {
    auto [end, ec] = std::to_chars(s, s + sizeof s - 1, v);
    *(ec == std::errc() ? end : s) = '\0';
  }
};

inline const char* BoolText(bool v) { return v ? "True" : "False"; }

class TextOut {
 public:
  template <class... A>
  void set(GameObject* o, const char* format, A... args) {
    if (!o || !o->label) return;
    const int n = std::snprintf(buf_, sizeof buf_, format, args...);
    if (n < 0) return;
    const std::size_t len = static_cast<std::size_t>(n) < sizeof buf_ ? static_cast<std::size_t>(n) : sizeof buf_ - 1;
    o->label->setText(std::string_view(buf_, len));
  }

 private:
  char buf_[160] = {};
};

}  // namespace hd

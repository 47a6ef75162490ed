#pragma once
// Label texts for the trip's per-frame and per-step read-outs. Each controller
// owns one of these: a text is put together in a fixed buffer and handed to
// the label (which skips unchanged text), so refreshing never allocates.
//
//   text_.at(hookText).add("พลังดึง : ").fixed(hookTime, 2).done();
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "engine/number_text.h"
#include "engine/object.h"
#include "engine/shown_text.h"

namespace hd {

inline const char* BoolText(bool v) { return v ? "True" : "False"; }

class TextOut {
 public:
  // What the label of a read-out whose text follows from one key got last.
  using Shown = ShownText;
  template <class T>
  static std::uint64_t keyOf(T v) {
    static_assert(sizeof(T) <= sizeof(std::uint64_t) && std::is_trivially_copyable_v<T>);
    std::uint64_t k = 0;
    std::memcpy(&k, &v, sizeof v);
    return k;
  }
  // A key for fixed(v, digits): the rounded value and its sign, which is all
  // that text shows, so a clock read-out changes key once a second, not once
  // a step. Values fixed() spells out another way key on their bits.
  static std::uint64_t fixedKey(float v, int digits) {
    constexpr double kScale[] = {1, 10, 100, 1000, 10000};
    if (digits >= 0 && digits <= 4 && std::isfinite(v) && std::fabs(v) < 1e9f) {
      const double r = std::nearbyint(std::fabs(static_cast<double>(v)) * kScale[digits]);
      return (std::signbit(v) ? std::uint64_t{1} << 63 : 0) | static_cast<std::uint64_t>(r);
    }
    return std::uint64_t{1} << 62 | keyOf(v);
  }

  // Starts a text for `o`; everything up to done() is skipped when `o` has no label.
  TextOut& at(GameObject* o) {
    target_ = (o && o->label) ? o : nullptr;
    shown_ = nullptr;
    n_ = 0;
    return *this;
  }
  // The same for a text that depends on `key` alone: also skipped while the
  // label still holds the text written for that key (a text set there by
  // anything else bumps the label's version and is written over again).
  TextOut& at(GameObject* o, Shown& shown, std::uint64_t key) {
    at(o);
    if (!target_) return *this;
    if (shown.holds(target_, key)) {
      target_ = nullptr;
      return *this;
    }
    shown_ = &shown;
    key_ = key;
    return *this;
  }
  TextOut& add(std::string_view s) {
    if (!target_) return *this;
    const std::size_t k = s.size() < room() ? s.size() : room();
    std::memcpy(buf_ + n_, s.data(), k);
    n_ += k;
    return *this;
  }
  TextOut& add(const char* s) { return add(std::string_view(s)); }
  TextOut& add(int v) {
    if (target_) n_ = static_cast<std::size_t>(std::to_chars(buf_ + n_, buf_ + kSize, v).ptr - buf_);
    return *this;
  }
  // Two digits at least, as a clock shows them.
  TextOut& pad2(int v) {
    if (target_ && v >= 0 && v < 10) add("0");
    return add(v);
  }
  TextOut& fixed(float v, int digits) {
    if (!target_) return *this;
    auto r = writeFixed(buf_ + n_, buf_ + kSize, v, digits);
    if (r.ec == std::errc()) n_ = static_cast<std::size_t>(r.ptr - buf_);
    return *this;
  }
  // The shortest text that reads back as the same float ("0.5", "1", "0.0166667").
  // Read-outs repeat their values frame after frame: the last few texts are kept.
  TextOut& plain(float v) {
    if (!target_) return *this;
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (const Memo& m : memo_)
      if (m.len && m.bits == bits) return add(std::string_view(m.text, m.len));
    Memo& m = memo_[nextMemo_++ % kMemos];
    auto r = writeShortest(m.text, m.text + sizeof m.text, v);
    m.len = r.ec == std::errc() ? static_cast<std::uint8_t>(r.ptr - m.text) : 0;
    m.bits = bits;
    return add(std::string_view(m.text, m.len));
  }
  void done() {
    if (target_) {
      target_->label->setText(std::string_view(buf_, n_));
      if (shown_) shown_->wrote(target_, key_);
    }
    target_ = nullptr;
    shown_ = nullptr;
  }

 private:
  static constexpr std::size_t kSize = 160;
  std::size_t room() const { return kSize - n_; }
  char buf_[kSize] = {};
  std::size_t n_ = 0;
  GameObject* target_ = nullptr;  // within one at() .. done()
  Shown* shown_ = nullptr;
  std::uint64_t key_ = 0;
  struct Memo {
    std::uint32_t bits = 0;
    std::uint8_t len = 0;  // 0: empty
    char text[24];
  };
  static constexpr std::size_t kMemos = 4;
  Memo memo_[kMemos];
  std::size_t nextMemo_ = 0;
};

}  // namespace hd

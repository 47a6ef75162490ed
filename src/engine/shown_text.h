#pragma once
// What a read-out last wrote into a label, so that a read-out whose value
// has not changed need not be put together again every frame.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace hd {

// The label, its version after the write, and a key that stands for the
// text written (a number, a float's bits, a few numbers packed together).
struct ShownText {
  // A checked reference: an object made later at the same address is not the
  // one written to.
  ObjectRef target;
  std::uint64_t version = 0, key = 0;
  // True while `o` still holds the text written for `k`: anything else that
  // writes the label bumps its version.
  bool holds(const GameObject* o, std::uint64_t k) const {
    return target.is(o) && k == key && o->label && o->label->version == version;
  }
  void wrote(GameObject* o, std::uint64_t k) {
    target = o;
    key = k;
    version = o && o->label ? o->label->version : 0;
  }
};

// Whole numbers shown as plain decimal labels, refreshed every frame in the
// same order: each is printed again only when it or its label changed.
class NumberLabels {
 public:
  // Starts a frame's refresh.
  void begin() { next_ = 0; }
  void set(GameObject* o, int v) {
    if (next_ == shown_.size()) shown_.emplace_back();  // the first frame only
    ShownText& s = shown_[next_++];
    const auto key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(v));
    if (s.holds(o, key)) return;
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    SetText(o, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    s.wrote(o, key);
  }

 private:
  std::vector<ShownText> shown_;
  std::size_t next_ = 0;
};

}  // namespace hd

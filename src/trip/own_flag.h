#pragma once
// Animation flags that only their controller sets, on its own object: the
// lookup by name is made only when a value changes.
#include <cstddef>
#include <span>
#include <string_view>

#include "engine/object.h"

namespace hd {

class OwnFlag {
 public:
  explicit OwnFlag(std::string_view name) : name_(name) {}
  void set(GameObject* anim, bool v) {
    if (!anim) return;
    if (anim == on_ && v == value_) return;
    anim->SetBool(name_, v);
    on_ = anim;
    value_ = v;
  }

 private:
  std::string_view name_;
  const GameObject* on_ = nullptr;  // the object last written
  bool value_ = false;
};

// A fixed list of such flags, bit i standing for names[i].
class OwnFlags {
 public:
  explicit OwnFlags(std::span<const std::string_view> names) : names_(names) {}
  // Sets the flags of `on`, then clears those of `off`.
  void apply(GameObject* anim, unsigned on, unsigned off) {
    if (!anim) return;
    if (anim != on_) {
      on_ = anim;
      known_ = 0;
    }
    const unsigned want = on & ~off;  // a flag in both ends cleared
    const unsigned change = (on | off) & ~(known_ & ~(values_ ^ want));
    if (!change) return;
    for (std::size_t i = 0; i < names_.size(); ++i) {
      const unsigned bit = 1u << i;
      if (change & bit) anim->SetBool(names_[i], (want & bit) != 0);
    }
    known_ |= change;
    values_ = (values_ & ~change) | (want & change);
  }

 private:
  std::span<const std::string_view> names_;
  const GameObject* on_ = nullptr;
  unsigned known_ = 0, values_ = 0;  // the flags written so far, and their values
};

}  // namespace hd

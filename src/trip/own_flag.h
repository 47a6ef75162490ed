#pragma once
// An animation flag that only its controller sets, on its own object: the
// lookup by name is made only when the value changes.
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

}  // namespace hd

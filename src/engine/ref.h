#pragma once
// Checked references to controllers, apart from controller.h so that object
// parts (button listeners) can hold them.
#include <cstddef>
#include <memory>
#include <type_traits>

namespace hd {

// A reference to a controller that notices when it is destroyed (also when
// its scene unloads).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}                                              // NOLINT
  Ref(T* p) : p_(p), life_(p ? p->life() : std::weak_ptr<void>{}) {}  // NOLINT
  T* get() const { return (p_ && !life_.expired() && !p_->destroyed()) ? p_ : nullptr; }
  operator T*() const { return get(); }  // NOLINT(google-explicit-constructor)
  T* operator->() const { return get(); }
  void reset() { *this = Ref(); }

 private:
  T* p_ = nullptr;
  std::weak_ptr<void> life_;
};

template <class M>
struct IsRef : std::false_type {};
template <class R>
struct IsRef<Ref<R>> : std::true_type {
  using Target = R;
};

}  // namespace hd

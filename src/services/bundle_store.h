#pragma once
// The shop's bundle buttons: each starts a store purchase, and a completed
// purchase is granted through the DataManager's operation of that bundle.
#include <cstddef>

#include "engine/controller.h"

namespace hd {

class BundleStore : public ControllerOf<BundleStore> {
 public:
  static constexpr const char* kClassName = "BundleStore";
  static void Describe(ClassBuilder<BundleStore>& b);

  // The "Store unavailable" note, shown when no purchase can be made.
  ObjectRef StoreUnavailableNote;

  void Buy(std::size_t bundle);

 private:
  Routine HideNote();
};

}  // namespace hd

#pragma once
// The shop's bundle buttons: each starts a store purchase, and a completed
// purchase is granted through the services' PurchaseGrants.
#include <cstddef>

#include "engine/controller.h"

namespace hd {

class BundleStore : public ControllerOf<BundleStore> {
 public:
  static constexpr const char* kClassName = "BundleStore";
  static void Describe(ClassBuilder<BundleStore>& b);

  // The "Store unavailable" note, shown when no purchase can be made.
  ObjectRef StoreUnavailableNote;
  // The shop's buy buttons in bundle order (starter, gems, level 3, 4, 5):
  // each says its price, or that the store is closed.
  ObjectList BundleButtons;

  void Start() override;
  void Buy(std::size_t bundle);

 private:
  Routine HideNote();
};

}  // namespace hd

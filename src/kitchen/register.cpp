/*
 * Adds the kitchen controller to the registry it is handed.
 */
#include "engine/controller.h"
#include "kitchen/kitchen_shop.h"

namespace hd {
void registerKitchen(Registry& r) { r.add<HomeKitchenshop>(); }
}  // namespace hd

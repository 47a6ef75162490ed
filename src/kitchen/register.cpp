/*
 * Adds HomeKitchenshop, the kitchen's controller, to the registry passed in.
 */
#include "engine/controller.h"
#include "kitchen/home_kitchenshop.h"

namespace hd {
void registerKitchen(Registry& r) { r.add<HomeKitchenshop>(); }
}  // namespace hd

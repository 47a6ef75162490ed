/*
 * Adds the farm shop controller and the growth displays to the registry.
 */
#include "engine/controller.h"
#include "farm/growth_display.h"
#include "farm/plant_shop.h"

namespace hd {
void registerFarm(Registry& r) {
  r.add<HomePlantShop>();
  registerGrowthDisplays(r);
}
}  // namespace hd

#pragma once
// The equipment shop, the craftsman and the facilities, as the home
// controller's part; home_shop.cpp runs them.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct HomeShopPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_shop_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

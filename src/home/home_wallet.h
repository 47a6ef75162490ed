#pragma once
// The wallet's objects and the achievement flags, as the home controller's
// part; home_wallet.cpp runs them.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct HomeWalletPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_wallet_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

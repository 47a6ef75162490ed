#pragma once
// The hub controller's parts by responsibility, beside the festival's and the
// ads': each declares its fields from its fields list, which its describe
// function reads again to register them, so each field is named once.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

// The hub's panels, their pages, the menus and the welcome sequence (home_panels.cpp).
struct HomePanelsPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_panels_fields.inc"
#undef HD_PART_FIELD
};

// The harbour's figures and day messages, laid out by the day of the week, the
// season and the cat.
struct HomeHarbourPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_harbour_fields.inc"
#undef HD_PART_FIELD
};

// The hub's labels, refreshed every frame.
struct HomeLabelsPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_labels_fields.inc"
#undef HD_PART_FIELD
};

// The wallet's objects and the achievement flags (home_wallet.cpp).
struct HomeWalletPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_wallet_fields.inc"
#undef HD_PART_FIELD
};

// The equipment shop, the craftsman and the facilities (home_shop.cpp).
struct HomeShopPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_shop_fields.inc"
#undef HD_PART_FIELD
};

// The menu badges and what they watch (home_badges.cpp).
struct HomeBadgesPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_badges_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

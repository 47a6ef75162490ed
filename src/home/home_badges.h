#pragma once
// The menu badges and what they watch, as the home controller's part;
// home_badges.cpp shows them.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct HomeBadgesPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_badges_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

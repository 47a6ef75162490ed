#pragma once
// The harbour's figures and day messages, laid out by the day of the week,
// the season and the cat, as the home controller's part.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct HomeHarbourPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_harbour_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

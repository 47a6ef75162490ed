#pragma once
// The hub's labels, refreshed every frame, as the home controller's part.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct HomeLabelsPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_labels_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

#pragma once
// The hub's panels, their pages, the menus and the welcome sequence, as the
// home controller's part; home_panels.cpp runs them.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct HomePanelsPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_panels_fields.inc"
#undef HD_PART_FIELD
};

}  // namespace hd

#pragma once
// What the engine's own source files share and nobody else needs.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd::engine_detail {

// A controller that runs: alive, enabled and on a shown object.
inline bool usable(const Controller* c) {
  return c && !c->destroyed() && c->enabled && c->gameObject().activeInHierarchy();
}

}  // namespace hd::engine_detail

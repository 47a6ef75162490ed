#pragma once
// Objects and controllers destroyed during a frame or a handler, gone at the
// next safe point: the engine holds the queue as a part; engine_objects.cpp
// runs it.
#include <vector>

#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct EngineDestroyQueue {
  std::vector<GameObject*> toDestroy_;
  std::vector<Controller*> controllersToDestroy_;
};

}  // namespace hd

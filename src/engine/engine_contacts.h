#pragma once
// Trigger contacts between physics steps: the engine holds them as a part;
// engine_physics.cpp steps them.
#include <utility>
#include <vector>

#include "engine/object.h"

namespace hd {

// A live collider's rectangle in screen space for one physics step.
struct ColliderBox {
  float l, t, r, b;
  bool trigger;
};

struct EngineContactState {
  std::vector<GameObject*> liveScratch_;
  std::vector<ColliderBox> boxScratch_;
  std::vector<std::pair<GameObject*, GameObject*>> contacts_;
  std::vector<std::pair<GameObject*, GameObject*>> contactsScratch_;
};

}  // namespace hd

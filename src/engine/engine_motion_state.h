#pragma once
// The motions of panels shown or hidden and of counters whose number changed,
// for the renderer: the engine holds them as a part; focus.cpp starts them.
#include <cstdint>
#include <vector>

#include "engine/motion.h"
#include "engine/object.h"

namespace hd {

struct EngineMotionState {
  Motion motion_;
  struct Counter {
    ObjectRef object;
    std::uint64_t version = 0;
  };
  std::vector<Counter> counters_;
  std::uint64_t countersEpoch_ = ~std::uint64_t{0};
};

}  // namespace hd

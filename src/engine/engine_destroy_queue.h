#pragma once
// Objects and controllers destroyed during a frame or a handler, gone at the
// next safe point: the engine holds the queue as a part; engine_objects.cpp
// runs it.
#include <utility>
#include <vector>

#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

struct EngineDestroyQueue {
  EngineDestroyQueue() {
    toDestroy_.reserve(16);
    controllersToDestroy_.reserve(16);
    destroyStack_.reserve(64);
    destroyAll_.reserve(64);
    destroyEnded_.reserve(16);
  }
  std::vector<GameObject*> toDestroy_;
  std::vector<Controller*> controllersToDestroy_;
  // Working lists of a removal, kept so that removing an object (a cloud, a
  // splash) allocates nothing once they have grown. A removal inside another
  // takes them empty and works in fresh memory.
  std::vector<GameObject*> destroyStack_, destroyAll_;
  std::vector<std::pair<GameObject*, GameObject*>> destroyEnded_;
};

// Borrows a kept working list for one scope and hands its memory back.
template <class V>
class Borrowed {
 public:
  explicit Borrowed(V& kept) : kept_(kept), v_(std::move(kept)) { v_.clear(); }
  ~Borrowed() {
    v_.clear();
    if (v_.capacity() >= kept_.capacity()) kept_ = std::move(v_);
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  V& operator*() { return v_; }
  V* operator->() { return &v_; }

 private:
  V& kept_;
  V v_;
};

}  // namespace hd

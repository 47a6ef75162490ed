#pragma once
// The engine's screen order and the open modals, worked out again only after
// a change: the engine holds them as a part; engine_screen.cpp keeps them.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/object.h"

namespace hd {

struct EngineScreenState {
  struct ModalEntry {
    GameObject* object;
    std::vector<GameObject*> live;
  };
  struct ScreenList {
    std::vector<GameObject*> list;
    std::vector<ModalEntry> modals;  // in screen order
    std::array<std::uint32_t, kLayerCount + 1> layerStart{};  // where each layer begins in `list`
    std::uint64_t epoch = 0, sceneGen = 0, persistentGen = 0;
    bool valid = false;
    bool liveMissing = false;  // a modal names a live object not found (a spawn may bring it)
  };
  mutable ScreenList screen_;
  // The top-most open modal is looked up again only after something was
  // shown, hidden or destroyed, or the screen order changed.
  std::uint64_t shownEpoch_ = 0;
  std::uint64_t activeEpoch_ = 0;            // every object shown, hidden or destroyed
  mutable std::uint64_t screenVersion_ = 0;  // every change of the screen order
  struct ShownList {
    std::vector<GameObject*> list;
    std::uint64_t activeEpoch = 0, screenVersion = 0;
    bool valid = false;
  };
  mutable ShownList shownList_;
  mutable std::uint64_t topEpoch_ = 0;
  mutable bool topValid_ = false;
  mutable const ModalEntry* top_ = nullptr;
};

}  // namespace hd

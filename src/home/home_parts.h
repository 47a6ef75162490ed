#pragma once
// Registration of the hub controller's operation tables, one per file.
#include "engine/controller.h"

namespace hd {

class HomeController;

void describeHomePanels(ClassBuilder<HomeController>& b);
void describeHomeWallet(ClassBuilder<HomeController>& b);
void describeHomeShop(ClassBuilder<HomeController>& b);
void describeHomeBadges(ClassBuilder<HomeController>& b);

// Bounds-checked access to an object array from the scene (gaps are null).
inline GameObject* at(const ObjectList& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace hd

#pragma once
// The purchase service's way in: one live instance that hands a completed
// bundle purchase to the hub's grant.
#include "home/singleton.h"

namespace hd {

class HomeController;

class DataManager : public Singleton<DataManager> {
 public:
  static constexpr const char* kClassName = "DataManager";
  static void Describe(ClassBuilder<DataManager>& b);
  static Ref<Controller>& InstanceSlot(World& w) { return w.DataManager.m_instance; }

  Ref<HomeController> homecontroller;

  // Grants bundle i of the grant table (0 starter, 1 gems, 2..4 level packs).
  void Add(int bundle);
};

}  // namespace hd

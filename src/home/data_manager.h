#pragma once
// The purchase service's way in: one live instance that hands a completed
// bundle purchase to the hub's grant.
#include "home/singleton.h"
#include "services/services.h"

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

// The purchase service's grants, handed to it as a typed seam: a completed
// bundle goes to the live DataManager, and waits while there is none.
class HubGrants : public PurchaseGrants {
 public:
  explicit HubGrants(Engine& engine) : engine_(engine) {}
  bool grant(int bundle) override;

 private:
  Engine& engine_;
};

}  // namespace hd

#include "services/bundle_store.h"

#include "engine/engine.h"
#include "services/services.h"
#include "state/world.h"

namespace hd {

namespace {

struct Bundle {
  const char* buyOp;    // the shop button's operation
  const char* product;  // the store's product id
  const char* grantOp;  // DataManager's grant
  const char* price;    // the product's list price in the store
};

constexpr Bundle kBundles[] = {
    {"BuyStarterPackage", "starter_package", "AddStarterPackage", "US$ 1.99"},
    {"BuyDiamondPackage", "diamond_package", "AddDiamondPackage", "US$ 4.99"},
    {"BuyLv3Package", "lv3_package", "AddLv3Package", "US$ 2.99"},
    {"BuyLv4Package", "lv4_package", "AddLv4Package", "US$ 4.99"},
    {"BuyLv5Package", "lv5_package", "AddLv5Package", "US$ 9.99"},
};

// Runs the grant on the live DataManager. False while there is none, so the
// purchase stays pending instead of being lost.
bool grant(Engine& engine, const char* grantOp) {
  Controller* dm = engine.world().DataManager.m_instance.get();
  if (!dm) dm = engine.findController("DataManager");
  if (!dm) return false;
  const OpInfo* op = dm->classInfo().op(grantOp);
  if (!op) {
    engine.world().log.error(std::string("DataManager has no operation ") + grantOp);
    return false;
  }
  op->call(*dm);
  engine.world().log.debug(std::string("purchase granted: ") + grantOp);
  return true;
}

}  // namespace

void BundleStore::Describe(ClassBuilder<BundleStore>& b) {
  HD_FIELDS(b, BundleStore, StoreUnavailableNote, BundleButtons)
  for (std::size_t i = 0; i < std::size(kBundles); ++i) b.op(kBundles[i].buyOp, [i](BundleStore& s) { s.Buy(i); });
}

// The store's state is fixed for the run, so the labels are written once.
void BundleStore::Start() {
  Services* sv = world().services.get();
  const bool open = sv && sv->purchases().available();
  for (std::size_t i = 0; i < BundleButtons.size() && i < std::size(kBundles); ++i)
    SetText(BundleButtons[i], open ? std::string("Buy · ") + kBundles[i].price : std::string("Store closed"));
}

void BundleStore::Buy(std::size_t bundle) {
  if (bundle >= std::size(kBundles)) return;
  const Bundle& b = kBundles[bundle];
  Services* sv = world().services.get();
  Engine* eng = &engine();
  const char* grantOp = b.grantOp;
  if (!sv || !sv->purchases().available() ||
      !sv->purchases().buy(b.product, [eng, grantOp] { return grant(*eng, grantOp); })) {
    world().log.debug(std::string("store unavailable: ") + b.product + " not bought");
    SetText(StoreUnavailableNote, "Store unavailable");
    SetActive(StoreUnavailableNote, true);
    StopAllCoroutines();
    StartCoroutine(HideNote());
  }
}

Routine BundleStore::HideNote() {
  co_await WaitForSeconds{2.0};
  SetActive(StoreUnavailableNote, false);
}

}  // namespace hd

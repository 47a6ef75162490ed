#include "services/bundle_store.h"

#include "services/services.h"
#include "state/world.h"

namespace hd {

namespace {

struct Bundle {
  const char* buyOp;    // the shop button's operation
  const char* product;  // the store's product id
  const char* price;    // the product's list price in the store
};

// In the order of the grant table the hub hands down.
constexpr Bundle kBundles[] = {
    {"BuyStarterPackage", "starter_package", "US$ 1.99"}, {"BuyDiamondPackage", "diamond_package", "US$ 4.99"},
    {"BuyLv3Package", "lv3_package", "US$ 2.99"},         {"BuyLv4Package", "lv4_package", "US$ 4.99"},
    {"BuyLv5Package", "lv5_package", "US$ 9.99"},
};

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
    if (open)
      SetTextId(BundleButtons[i], "shop.buy_price", {TextArgOf("price", kBundles[i].price)});
    else
      SetTextId(BundleButtons[i], "shop.store_closed");
}

void BundleStore::Buy(std::size_t bundle) {
  if (bundle >= std::size(kBundles)) return;
  const Bundle& b = kBundles[bundle];
  Services* sv = world().services.get();
  const int index = static_cast<int>(bundle);
  // The grant is looked up when the purchase completes: the hub may come and go meanwhile.
  auto deliver = [sv, index] {
    PurchaseGrants* g = sv->grants();
    return g && g->grant(index);
  };
  if (!sv || !sv->purchases().available() || !sv->purchases().buy(b.product, deliver)) {
    world().log.debug(std::string("store unavailable: ") + b.product + " not bought");
    SetTextId(StoreUnavailableNote, "shop.store_unavailable");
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

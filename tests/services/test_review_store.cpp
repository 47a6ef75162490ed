// The review flow, the rate box and bundle purchases in the home scene.
#include <gtest/gtest.h>

#include "app/core/game.h"
#include "home/home_controller.h"
#include "services/bundle_store.h"
#include "services/services.h"

namespace hd {
namespace {

// Builds a game that stands in the home scene on the given day. The day and the preference are set
// before loadScene, so the scene starts with them in place. open_urls is forced off whatever the
// caller passes: a test that opens the store page must find it in the log, not in a browser. The
// scene load is checked with EXPECT because ASSERT can't be used in a function that returns a
// value.
std::unique_ptr<Game> homeGame(Settings s, int day = 1) {
  GameOptions o;
  s.open_urls = false;
  o.settings = std::move(s);
  auto g = std::make_unique<Game>(o);
  g->world().HomeController.Endofday = day;
  g->world().prefs.setInt("FirstHome", 1);  // past the welcome, whose card takes every tap
  EXPECT_TRUE(g->engine().loadScene("Home"));
  g->engine().frames(3);
  return g;
}

TEST(InAppReview, AsksFromTheEighthDay) {
  // 7 and 8 are the two sides of the threshold; 1 and 20 show that the answer stays the same
  // further away from it.
  for (int day : {1, 7, 8, 20}) {
    SCOPED_TRACE(day);
    auto g = homeGame(Settings{}, day);
    EXPECT_EQ(g->world().log.contains("review flow requested"), day >= 8);
    EXPECT_EQ(g->world().log.contains("review flow finished"), day >= 8);
  }
}

TEST(RateBox, EveryChoiceClosesTheBoxOnlyRateNowOpensTheStore) {
  struct Case {
    const char* button;
    int ratecount;
    bool opensStore;
  };
  const Case cases[] = {
      {"RateNowButton", 1, true},
      {"RateLaterButton", 0, false},
      {"RateNoThanksButton", 0, false},
  };
  // A new game for each button, so that Ratecount and the log hold the effects of one choice
  // alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Settings s;
    s.store_page_url = "https://store.example/details?id=harbour.days";
    auto g = homeGame(s);
    Engine& e = g->engine();
    ASSERT_TRUE(e.press(*e.find("RateButton")));
    e.frame();
    ASSERT_TRUE(IsActive(e.find("rateBox")));
    // While the box is open the scene's clickReady is off; whichever button closes the box has to
    // turn it on again, or the home scene would stay unready for clicks.
    EXPECT_FALSE(g->world().HomeController.clickReady);
    ASSERT_TRUE(e.press(*e.find(c.button)));
    e.frame();
    EXPECT_FALSE(IsActive(e.find("rateBox")));
    EXPECT_TRUE(g->world().HomeController.clickReady);
    // The count goes up for the rate button alone; later and no thanks leave it at 0.
    EXPECT_EQ(e.findObjectOfType<HomeController>()->Ratecount, c.ratecount);
    EXPECT_EQ(g->world().log.contains("open URL: https://store.example/details?id=harbour.days"), c.opensStore);
  }
}

TEST(Bundles, StoreUnavailableGrantsNothing) {
  // Default settings leave test purchases off, and that makes the store unavailable here.
  auto g = homeGame(Settings{});
  Engine& e = g->engine();
  auto* store = e.findObjectOfType<BundleStore>();
  ASSERT_NE(store, nullptr);
  const auto& info = store->classInfo();
  for (const char* op : {"BuyStarterPackage", "BuyDiamondPackage", "BuyLv3Package", "BuyLv4Package", "BuyLv5Package"}) {
    SCOPED_TRACE(op);
    ASSERT_NE(info.op(op), nullptr);
    // Operations are looked up by name in the class table and called on the object, so a renamed
    // or unregistered operation fails at the null check above instead of crashing.
    info.op(op)->call(*store);
    e.frame();
    EXPECT_TRUE(IsActive(e.find("StoreUnavailableNote")));
    EXPECT_EQ(e.find("StoreUnavailableNote")->label->text(), "Store unavailable");
  }
  EXPECT_EQ(g->world().HomeController.Money, 0);
  EXPECT_EQ(g->world().HomeController.Diamond, 0);
  // A refused purchase must not be queued either, or it could be granted later without having been
  // bought.
  EXPECT_EQ(g->world().services->purchases().pending(), 0u);
  // The note hides by itself; 150 frames after the last refusal it has to be gone.
  e.frames(150);
  EXPECT_FALSE(IsActive(e.find("StoreUnavailableNote")));
}

TEST(Bundles, ACompletedPurchaseWaitsUntilItIsGranted) {
  Settings s;
  s.store_test_purchases = true;
  auto g = homeGame(s);
  PurchaseService& p = g->world().services->purchases();
  ASSERT_TRUE(p.available());
  int offers = 0, granted = 0;
  // The callback's return value decides what becomes of the purchase: false keeps it pending and
  // it is offered again, true completes it. Here the first two offers are turned down and the
  // third is granted.
  ASSERT_TRUE(p.buy("lv3_package", [&] {
    ++offers;
    if (offers < 3) return false;  // no one to grant it yet
    ++granted;
    return true;
  }));
  EXPECT_EQ(offers, 0);  // delivered on the game thread's next frame, not inside buy
  // Five frames are more than the three offers need, so a count of exactly 3 also shows that a
  // granted purchase isn't offered again.
  g->engine().frames(5);
  EXPECT_EQ(offers, 3);
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(p.pending(), 0u);
}

TEST(Bundles, TestPurchasesReachTheDataManagerGrant) {
  Settings s;
  s.store_test_purchases = true;
  auto g = homeGame(s);
  Engine& e = g->engine();
  auto* store = e.findObjectOfType<BundleStore>();
  ASSERT_NE(store, nullptr);
  store->classInfo().op("BuyLv4Package")->call(*store);
  // Delivery waits for a frame after the buy call, so the result can't be read straight away.
  e.frames(2);
  EXPECT_FALSE(IsActive(e.find("StoreUnavailableNote")));
  if (!e.findController("DataManager")) {
    // No one can grant it in this scene: the purchase is kept, not lost.
    EXPECT_EQ(g->world().services->purchases().pending(), 1u);
    EXPECT_EQ(g->world().HomeController.Money, 0);
    return;
  }
  EXPECT_EQ(g->world().services->purchases().pending(), 0u);
  EXPECT_EQ(g->world().HomeController.Money, 5000);
  EXPECT_EQ(g->world().HomeController.Diamond, 30);
  EXPECT_EQ(g->world().HomeController.Food, 100);
}

// Money, gems and food are the full contents of a package, zeros included: the gem pack must add
// 100 gems and leave money and food alone. Each button is tried with the store open and closed, in
// a new game, so the balances start from 0.
TEST(Bundles, ShopButtonsBuyThroughTheStore) {
  const struct {
    const char* page;
    const char* button;
    int money, gems, food;
  } cases[] = {
      {"OpenBuyPage2", "StarterButton", 1000, 10, 100}, {"OpenBuyPage2", "Lv3Button", 2000, 20, 50},
      {"OpenBuyPage2", "Lv4Button", 5000, 30, 100},     {"OpenBuyPage2", "Lv5Button", 9999, 40, 300},
      {"OpenBuyPage3", "GemPackButton", 0, 100, 0},
  };
  for (const auto& c : cases)
    for (bool storeOpen : {false, true}) {
      SCOPED_TRACE(std::string(c.button) + (storeOpen ? " store open" : " store closed"));
      Settings s;
      s.store_test_purchases = storeOpen;
      auto g = homeGame(s);
      Engine& e = g->engine();
      HomeController* home = e.findObjectOfType<HomeController>();
      // The shop is opened first and then turned to the page that holds the button, by the page
      // method's name, before the button is pressed.
      home->BuyMoney();
      home->Call(c.page);
      ASSERT_TRUE(e.press(*e.find(c.button)));
      e.frames(2);
      const HomeControllerRecord& h = g->world().HomeController;
      EXPECT_EQ(h.Money, storeOpen ? c.money : 0);
      EXPECT_EQ(h.Diamond, storeOpen ? c.gems : 0);
      EXPECT_EQ(h.Food, storeOpen ? c.food : 0);
      // The note and the grant exclude each other: it shows exactly when the store is closed.
      EXPECT_EQ(IsActive(e.find("StoreUnavailableNote")), !storeOpen);
    }
}

}  // namespace
}  // namespace hd

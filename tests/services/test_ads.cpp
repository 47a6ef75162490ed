// Rewarded videos through the built-in house ads, from the shop's ads page to
// the paid reward.
#include <gtest/gtest.h>

#include "app/core/game.h"
#include "home/flow.h"
#include "home/home_controller.h"
#include "services/admanager.h"
#include "services/local_services.h"
#include "services/services.h"

namespace hd {
namespace {

// Follows an ad from request to overlay to payout in a full Game on the home scene. A show request
// puts a video up once a frame has run, its end opens the reward panel, and ReceiveReward then
// pays the deal held in ClickADS and sets it back to 0. The raw pointers lead into the game that
// the fixture owns, so they are good only while it lives.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    // Short videos keep the frame counts small: 20 frames leave one running, 70 outlast it.
    o.settings.ads.video_seconds = 1;
    game = std::make_unique<Game>(o);
    Engine& e = game->engine();
    // Past the welcome: its card takes every tap while it shows.
    game->world().prefs.setInt("FirstHome", 1);
    ASSERT_TRUE(e.loadScene("Home"));
    e.frames(2);
    home = e.findObjectOfType<HomeController>();
    ASSERT_NE(home, nullptr);
    // static_cast does no runtime check: it relies on this slot holding a UIManager, and the
    // assert below catches just an empty one.
    ui = static_cast<UIManager*>(game->world().UIManager.instance.get());
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(ui->MoneyUI, nullptr);
    ads = game->world().services->houseAds();
    ASSERT_NE(ads, nullptr);
  }

  World& w() { return game->world(); }
  bool shown(const char* name) { return IsActive(game->engine().find(name)); }
  // Interstitials use the same overlay, so the kind is asked for and not just whether the overlay
  // shows.
  bool videoOnScreen() { return w().services->adScreen().showing == HouseAdKind::Rewarded; }

  std::unique_ptr<Game> game;
  HomeController* home = nullptr;
  UIManager* ui = nullptr;
  HouseAds* ads = nullptr;
};

TEST_F(AdsTest, WatchedToTheEndPaysTheDealOnce) {
  struct Deal {
    const char* button;  // on the shop's ads page
    // Pointer to member, so one loop body can check Food, Money or Diamond through the same
    // expression.
    int HomeControllerRecord::*balance;
    int amount;
    const char* icon;
  };
  const Deal deals[] = {
      {"AdsFoodButton", &HomeControllerRecord::Food, 50, "IconAddFood[7]"},
      {"AdsGoldButton", &HomeControllerRecord::Money, 1000, "IconAddMoney[9]"},
      {"AdsGemButton", &HomeControllerRecord::Diamond, 1, "IconAddGem[0]"},
  };
  for (const Deal& d : deals) {
    SCOPED_TRACE(d.button);
    home->OpenAds();
    EXPECT_TRUE(IsActive(ui->MoneyUI));
    EXPECT_TRUE(shown("BuyPage4"));
    EXPECT_FALSE(shown("BuyPage1"));
    EXPECT_FALSE(w().HomeController.clickReady);

    const int before = w().HomeController.*d.balance;
    ASSERT_TRUE(game->engine().press(*game->engine().find(d.button)));
    game->engine().frame();
    ASSERT_TRUE(videoOnScreen());
    EXPECT_TRUE(shown("HouseAdOverlay"));
    EXPECT_EQ(game->engine().find("HouseAdCountdown")->label->text(), "Reward in 1 s");
    EXPECT_FALSE(shown("RewardPanel"));

    game->engine().frames(70);
    EXPECT_FALSE(shown("HouseAdOverlay"));
    EXPECT_TRUE(shown("RewardPanel"));
    EXPECT_FALSE(IsActive(ui->MoneyUI));
    EXPECT_EQ(w().HomeController.*d.balance, before);  // paid on confirmation only

    home->ReceiveReward();
    EXPECT_EQ(w().HomeController.*d.balance, before + d.amount);
    EXPECT_TRUE(shown(d.icon));
    EXPECT_EQ(home->ClickADS, 0);
    EXPECT_FALSE(shown("RewardPanel"));
    EXPECT_TRUE(w().HomeController.clickReady);
    // ClickADS is 0 by now, so a repeated confirmation adds nothing: gold stays at before + 1000.
    home->ReceiveReward();
    EXPECT_EQ(w().HomeController.*d.balance, before + d.amount);
  }
}

TEST_F(AdsTest, ClosedEarlyPaysNothingAndLoadsTheNextVideo) {
  home->OpenAds();
  home->ShowRewardADSGold();
  game->engine().frames(20);
  ASSERT_TRUE(videoOnScreen());
  // Read while the video plays, so the one load started by closing it shows as loads + 1.
  const int loads = ads->rewardedLoads();
  ASSERT_TRUE(game->engine().press(*game->engine().find("HouseAdCloseButton")));
  game->engine().frames(70);
  EXPECT_FALSE(shown("HouseAdOverlay"));
  EXPECT_FALSE(shown("RewardPanel"));
  EXPECT_TRUE(IsActive(ui->MoneyUI));
  EXPECT_EQ(ads->rewardedLoads(), loads + 1);
  EXPECT_EQ(w().HomeController.Money, 0);
  // The gold deal, 2, is still selected: closing early does not clear ClickADS as a payout does.
  EXPECT_EQ(home->ClickADS, 2);
  // The next video is ready at once.
  EXPECT_TRUE(w().services->ads().rewardedVideo().isLoaded());
}

TEST_F(AdsTest, ReceiveWithoutADealChangesNothing) {
  // Opened by hand to get a panel with no deal behind it. With ClickADS at 0 the confirmation must
  // leave the panel up and clickReady false.
  SetActive(ui->RewardPanel, true);
  w().HomeController.clickReady = false;
  const int food = w().HomeController.Food, money = w().HomeController.Money, gems = w().HomeController.Diamond;
  home->ClickADS = 0;
  home->ReceiveReward();
  EXPECT_EQ(w().HomeController.Food, food);
  EXPECT_EQ(w().HomeController.Money, money);
  EXPECT_EQ(w().HomeController.Diamond, gems);
  EXPECT_TRUE(shown("RewardPanel"));
  EXPECT_FALSE(w().HomeController.clickReady) << "the reward panel is still open";
}

TEST_F(AdsTest, NoVideoReadyOnlyLogsAndKeepsTheDeal) {
  home->ShowRewardADSFood();
  game->engine().frame();
  ASSERT_TRUE(videoOnScreen());
  home->ShowRewardADSGold();  // the one video is on screen: nothing loaded
  EXPECT_TRUE(w().log.contains("Rewarded ad not loaded"));
  EXPECT_EQ(home->ClickADS, 1) << "a refused show leaves the deal of the video on screen";
  game->engine().frames(70);
  EXPECT_TRUE(shown("RewardPanel"));
  const int money = w().HomeController.Money, food = w().HomeController.Food;
  // Food is deal 1 and gold is 2. Had the refused gold request replaced the deal, this would pay
  // 1000 coins instead of 50 food.
  home->ReceiveReward();
  EXPECT_EQ(w().HomeController.Food, food + 50);
  EXPECT_EQ(w().HomeController.Money, money);
}

TEST_F(AdsTest, InterstitialAndBanner) {
  Admanager* m = Admanager::instance(w());
  ASSERT_NE(m, nullptr);
  m->ShowFullScreedAd();
  game->engine().frame();
  EXPECT_EQ(w().services->adScreen().showing, HouseAdKind::Interstitial);
  EXPECT_EQ(game->engine().find("HouseAdCountdown")->label->text(), "Closes in 1 s");
  m->ShowFullScreedAd();  // the next one is loaded, but one ad at a time
  EXPECT_EQ(ads->interstitialShows(), 1);
  // The refused second request is not kept for later either: after 70 frames the overlay is gone
  // rather than showing another ad.
  game->engine().frames(70);
  EXPECT_FALSE(shown("HouseAdOverlay"));
  EXPECT_FALSE(shown("RewardPanel"));

  m->RequestBanner();
  game->engine().frame();
  EXPECT_TRUE(shown("HouseAdBanner"));
  m->Hidebanner();
  game->engine().frame();
  EXPECT_FALSE(shown("HouseAdBanner"));
}

TEST_F(AdsTest, ASecondManagerRemovesItself) {
  Admanager* first = Admanager::instance(w());
  ASSERT_NE(first, nullptr);
  GameObject& o = game->engine().createObject("Admanager2");
  game->engine().addController(o, "Admanager");
  game->engine().frames(2);
  EXPECT_EQ(Admanager::instance(w()), first);
  // It is the component that goes, not the object: o is still there to be asked for it.
  EXPECT_EQ(o.get<Admanager>(), nullptr);
}

}  // namespace
}  // namespace hd

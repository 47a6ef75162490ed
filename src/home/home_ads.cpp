/*
 * Pays out rewarded-ad deals and runs the rate box for the hub controller. A deal button records
 * its number in ClickADS once the ad manager accepts the show, and ReceiveReward later looks that
 * number up in the reward table, pays it and clears it. Both features share the harbour gate:
 * opening the shop page or the rate box shuts it, and finishing asks for it back through openGate.
 */
#include "home/home_ads.h"

#include "engine/engine.h"
#include "home/flow.h"
#include "home/home_controller.h"
#include "services/admanager.h"
#include "services/services.h"
#include "state/world.h"

namespace hd {

namespace {

struct Reward {
  int deal;
  int HomeControllerRecord::*balance;
  int amount;
  IconFamily icons;  // the wallet's counter icons
  int iconIndex;
};

// Deal numbers must match those the ShowRewardADS methods pass. The icon index goes with the
// amount: deal 2 adds 1000 Money and shows AddMoney icon 9, so change both together.
constexpr Reward kRewards[] = {
    {1, &HomeControllerRecord::Food, 50, IconFamily::AddFood, 7},
    {2, &HomeControllerRecord::Money, 1000, IconFamily::AddMoney, 9},
    {3, &HomeControllerRecord::Diamond, 1, IconFamily::AddGem, 0},
};

UIManager* uiManager(World& w) { return static_cast<UIManager*>(w.UIManager.instance.get()); }

}  // namespace

// The downcast holds only because HomeController inherits this part; a HomeAdsPart created on its
// own must not call it.
HomeController& HomeAdsPart::self() { return static_cast<HomeController&>(*this); }

void describeHomeAds(ClassBuilder<HomeController>& b) {
  using Part = HomeAdsPart;
#define HD_PART_FIELD HD_REGISTER_FIELD
#include "home/home_ads_fields.inc"
#undef HD_PART_FIELD
  b.op("OpenAds", &HomeAdsPart::OpenAds);
  b.op("ShowRewardADSFood", &HomeAdsPart::ShowRewardADSFood);
  b.op("ShowRewardADSGold", &HomeAdsPart::ShowRewardADSGold);
  b.op("ShowRewardADSGem", &HomeAdsPart::ShowRewardADSGem);
  b.op("ReceiveReward", &HomeAdsPart::ReceiveReward);
  b.op("OpenRateBox", &HomeAdsPart::OpenRateBox);
  b.op("ClickRateNow", &HomeAdsPart::ClickRateNow);
  b.op("ClickLater", &HomeAdsPart::ClickLater);
  b.op("ClickNoThanks", &HomeAdsPart::ClickNoThanks);
}

void HomeAdsPart::OpenAds() {
  HomeController& h = self();
  if (UIManager* ui = uiManager(h.world())) SetActive(ui->MoneyUI, true);
  h.Call("OpenBuyPage4");
  h.world().HomeController.clickReady = false;
}

void HomeAdsPart::pickDeal(int deal) {
  // A refused show keeps the deal of the video that is on (or none).
  HomeController& h = self();
  Admanager* ads = Admanager::instance(h.world());
  if (ads && ads->showRewarded())
    ClickADS = deal;
  else if (!ads)
    h.world().log.debug("Rewarded ad not loaded");
}

void HomeAdsPart::ShowRewardADSFood() { pickDeal(1); }
void HomeAdsPart::ShowRewardADSGold() { pickDeal(2); }
void HomeAdsPart::ShowRewardADSGem() { pickDeal(3); }

// With ClickADS at 0 no row matches, so a repeated call pays nothing and only asks for the gate.
void HomeAdsPart::ReceiveReward() {
  HomeController& h = self();
  World& w = h.world();
  for (const Reward& r : kRewards) {
    if (r.deal != ClickADS) continue;
    AddTo(w.HomeController.*r.balance, r.amount);
    w.events.emit(GameEvent::RewardCollected);
    h.ShowCounter(r.icons, r.iconIndex);
    h.StartDelay(r.icons);
    if (UIManager* ui = uiManager(w)) SetActive(ui->RewardPanel, false);
    ClickADS = 0;
    break;
  }
  // Only a request: the gate stays shut if a panel is still open.
  h.openGate(true);
}

void HomeAdsPart::OpenRateBox() {
  SetActive(rateBox, true);
  self().world().HomeController.clickReady = false;
}

void HomeAdsPart::closeRateBox() {
  SetActive(rateBox, false);
  self().openGate(true);
}

void HomeAdsPart::ClickRateNow() {
  HomeController& h = self();
  h.Ratecount = 1;
  // Without services no page opens, but the rating is still counted and the box still closes.
  if (h.world().services) h.world().services->urls().open(h.world().settings.store_page_url);
  closeRateBox();
}

void HomeAdsPart::ClickLater() { closeRateBox(); }
void HomeAdsPart::ClickNoThanks() { closeRateBox(); }

}  // namespace hd

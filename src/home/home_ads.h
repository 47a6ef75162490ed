#pragma once
// The rewarded-ad deals and the rate box on the home controller.
// HomeController inherits this part; describeHomeAds registers it.
#include "engine/controller.h"
#include "engine/object.h"

namespace hd {

class HomeController;
class GameObject;
template <class T>
class ClassBuilder;

struct HomeAdsPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_ads_fields.inc"
#undef HD_PART_FIELD

  void OpenAds();
  void ShowRewardADSFood();
  void ShowRewardADSGold();
  void ShowRewardADSGem();
  void ReceiveReward();

  void OpenRateBox();
  void ClickRateNow();
  void ClickLater();
  void ClickNoThanks();

 protected:
  HomeController& self();

 private:
  void pickDeal(int deal);
  void closeRateBox();
};

void describeHomeAds(ClassBuilder<HomeController>& b);

}  // namespace hd

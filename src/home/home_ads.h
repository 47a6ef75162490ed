#pragma once
// The rewarded-ad deals and the rate box on the home controller.
// HomeController inherits this part; describeHomeAds registers it.
#include "engine/object.h"

namespace hd {

class HomeController;
class GameObject;
template <class T>
class ClassBuilder;

struct HomeAdsPart {
  // Which deal the player picked before the video: 0 none, 1 food, 2 money, 3 gem.
  int ClickADS = 0;
  ObjectRef rateBox;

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

#pragma once
// The harbour hub's controller. This part holds the scene start, the home
// save and the routines that leave the home scene; the hub's panels, wallet
// and day layout are added alongside.
#include <string>
#include <vector>

#include "days/home_festival.h"
#include "engine/controller.h"
#include "services/home_ads.h"

namespace hd {

class DataSave;

class HomeController : public ControllerOf<HomeController>, public HomeFestivalPart, public HomeAdsPart {
 public:
  static constexpr const char* kClassName = "HomeController";
  static void Describe(ClassBuilder<HomeController>& b);

  // Stored per-controller flags.
  int FirstHome = 0;
  int Ratecount = 0;
  int getFishCaught1 = 0, getFishCaught10 = 0, getCookFrist = 0, getFirstDive = 0, getDeliveryFristTime = 0,
      getHarvestFristTime = 0, getExchangeFristTime = 0;

  int scoreToPost = 0;
  DataSave* SaveAllData = nullptr;

  void Start() override;
  void Update() override;

  // The home save: the 25 keys in their order, then the progress block.
  void SaveData();
  void PlayGame100();
  void PlayGame200();
  void GoSleep();
  void BackToMain();
  // The not-enough popup (every Part that spends coins or food calls it).
  void CheckMoney();
  void CloseCheckMoney();
  GameObject* CheckMoneyUI = nullptr;

 private:
  Routine LeaveHome(std::string scene, bool postScore);
};

}  // namespace hd

#pragma once
// The harbour hub's controller. This part holds the scene start, the home
// save and the routines that leave the home scene; the hub's panels, wallet
// and day layout are added alongside.
#include <string>
#include <vector>

#include "engine/controller.h"

namespace hd {

class DataSave;

class HomeController : public ControllerOf<HomeController> {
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

 private:
  Routine LeaveHome(std::string scene, bool postScore);
};

}  // namespace hd

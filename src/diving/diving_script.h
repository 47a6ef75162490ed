#pragma once
// The cat's surveys: diving (seafood) and digging (ores, stone, wood). A
// survey's pickups are drawn when it is commissioned and kept in the saved
// slot fields, so what the cat brings back never changes while it is away.
#include <vector>

#include "engine/controller.h"

namespace hd {

class HomeController;

class DivingScript : public ControllerOf<DivingScript> {
 public:
  static constexpr const char* kClassName = "DivingScript";
  static void Describe(ClassBuilder<DivingScript>& b);

  // Progress sliders.
  GameObject* slider1Diver = nullptr;
  GameObject* slider2Diver = nullptr;
  GameObject* slider1Dig = nullptr;
  GameObject* slider2Dig = nullptr;
  // The cat at work, one per survey.
  GameObject* CatDivingUI1 = nullptr;
  GameObject* CatDivingUI2 = nullptr;
  GameObject* CatDigUI1 = nullptr;
  GameObject* CatDigUI2 = nullptr;
  // Result popups and the ready marker.
  GameObject* PopupGetItem = nullptr;
  GameObject* PopupGetItemDig = nullptr;
  GameObject* Mark = nullptr;
  // Progress bars, one per survey.
  GameObject* DelayDivingBar1 = nullptr;
  GameObject* DelayDivingBar2 = nullptr;
  GameObject* DelayDigBar1 = nullptr;
  GameObject* DelayDigBar2 = nullptr;
  GameObject* SurveyButton1 = nullptr;
  GameObject* SurveyButton2 = nullptr;
  GameObject* SurveyButton3 = nullptr;
  GameObject* SurveyButton4 = nullptr;
  GameObject* PickupButton1 = nullptr;
  GameObject* PickupButton2 = nullptr;
  GameObject* PickupButton3 = nullptr;
  GameObject* PickupButton4 = nullptr;
  // Pickup previews: element i shows item i + 1.
  std::vector<GameObject*> ItemSet1, ItemSet2, ItemSet3, ItemSet4, ItemSet5;
  std::vector<GameObject*> ItemDigSet1, ItemDigSet2, ItemDigSet3, ItemDigSet4, ItemDigSet5;
  // Flashes of the collected items, same layout.
  std::vector<GameObject*> GetSet1, GetSet2, GetSet3, GetSet4, GetSet5;
  std::vector<GameObject*> GetDigSet1, GetDigSet2, GetDigSet3, GetDigSet4, GetDigSet5;
  // Cost flashes (the digging pair is kept for the scene but not shown).
  GameObject* IconMinus5 = nullptr;
  GameObject* IconMinus10 = nullptr;
  GameObject* IconDigMinus5 = nullptr;
  GameObject* IconDigMinus10 = nullptr;
  HomeController* LoadCheckMoney = nullptr;

  void Start() override;
  void Update() override;

  // Commission survey 1..4.
  void OkSurvey(int survey);
  // Collect the running survey (every pickup button).
  void Pickup1();
  // Grant the stored diving / digging pickups.
  void GetItem();
  void GetItem2();
  // Show item `item` (1-based) in the preview of slot `slot` (1..5).
  void ItemSet(int slot, int item);
  void ItemDigSet(int slot, int item);

 private:
  // 0 = diving, 1 = digging.
  void grant(int family);
  void preview(int family, int slot, int item);
  void showSurveyButtons(bool show);
  Routine HideAfter(GameObject* icon, double seconds);
  Routine HideGroupAfter(std::vector<GameObject*> DivingScript::*group, double seconds);
};

}  // namespace hd

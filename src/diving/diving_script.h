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
  ObjectRef slider1Diver;
  ObjectRef slider2Diver;
  ObjectRef slider1Dig;
  ObjectRef slider2Dig;
  // The cat at work, one per survey.
  ObjectRef CatDivingUI1;
  ObjectRef CatDivingUI2;
  ObjectRef CatDigUI1;
  ObjectRef CatDigUI2;
  // Result popups and the ready marker.
  ObjectRef PopupGetItem;
  ObjectRef PopupGetItemDig;
  ObjectRef Mark;
  // Progress bars, one per survey.
  ObjectRef DelayDivingBar1;
  ObjectRef DelayDivingBar2;
  ObjectRef DelayDigBar1;
  ObjectRef DelayDigBar2;
  ObjectRef SurveyButton1;
  ObjectRef SurveyButton2;
  ObjectRef SurveyButton3;
  ObjectRef SurveyButton4;
  ObjectRef PickupButton1;
  ObjectRef PickupButton2;
  ObjectRef PickupButton3;
  ObjectRef PickupButton4;
  // Pickup previews: element i shows item i + 1.
  ObjectList ItemSet1, ItemSet2, ItemSet3, ItemSet4, ItemSet5;
  ObjectList ItemDigSet1, ItemDigSet2, ItemDigSet3, ItemDigSet4, ItemDigSet5;
  // Flashes of the collected items, same layout.
  ObjectList GetSet1, GetSet2, GetSet3, GetSet4, GetSet5;
  ObjectList GetDigSet1, GetDigSet2, GetDigSet3, GetDigSet4, GetDigSet5;
  // Cost flashes (the digging pair is kept for the scene but not shown).
  ObjectRef IconMinus5;
  ObjectRef IconMinus10;
  ObjectRef IconDigMinus5;
  ObjectRef IconDigMinus10;
  Ref<HomeController> LoadCheckMoney;
  // Notes on the panel of the other kind while the cat is out: on the diving
  // panel while it digs, on the digging panel while it dives.
  ObjectRef CatAwayDiveNote;
  ObjectRef CatAwayDigNote;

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
  void showAwayNotes();
  Routine HideAfter(ObjectRef icon, double seconds);
  Routine HideGroupAfter(ObjectList DivingScript::*group, double seconds);
};

}  // namespace hd

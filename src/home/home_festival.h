#pragma once
// The vegetable festival's fields and operations on the home controller:
// the entry dialogue, the contestants, the fireworks and the ranking.
// HomeController inherits this part; describeHomeFestival registers it.
#include <vector>

#include "engine/routine.h"

namespace hd {

class HomeController;
class GameObject;
template <class T>
class ClassBuilder;

struct HomeFestivalPart {
  // The three contestants' vegetables (festival numbers 1..9).
  int FestivalPeopleChoose2 = 0, FestivalPeopleChoose3 = 0, FestivalPeopleChoose4 = 0;

  GameObject *PopupVegetableFestival1 = nullptr, *PopupVegetableFestival2 = nullptr,
             *PopupVegetableFestival3Choose = nullptr, *PopupVegetableFestival4OK = nullptr;
  GameObject *ButtonChoose1 = nullptr, *ChooseVegetable = nullptr, *ChooseOk = nullptr, *CheckVegetable = nullptr;
  // Ten icons each; element k - 1 shows vegetable k.
  std::vector<GameObject*> FestivalVegetableIcon, ShowIconVegetable, ShowIconTable2Vegetable,
      ShowIconTable3Vegetable, ShowIconTable4Vegetable;
  GameObject* Firework = nullptr;
  GameObject *PepperButton = nullptr, *EggplantButton = nullptr, *PotatoButton = nullptr, *CarrotButton = nullptr,
             *TomatoButton = nullptr, *MushroomButton = nullptr, *GarlicButton = nullptr, *OnionButton = nullptr,
             *BroccoliButton = nullptr, *BellPepperButton = nullptr;
  GameObject *RightMenu = nullptr, *LeftMenu = nullptr, *TopMenu = nullptr;

  // The festival entry check: each vegetable button enabled exactly when that
  // vegetable is in stock. Called by the day layout on festival days.
  void CheckButtonVegetable();

  void NextToPopupVegetableFestival2();
  void NextToPopupVegetableFestival3Choose();
  void ChooseVegetableButton();
  // Picks festival vegetable `number` (1..10); a vegetable out of stock
  // cannot be picked.
  void ChooseFestival(int number);
  // Shows the entry popup's icon of vegetable `number`; 0 hides all ten.
  void ShowFestivalVegetableIcon(int number);
  void CloseChooseFestivalVegetable();
  void CheckVegetableInstall();
  void ResetChooseVegatable();
  void OkChooseVegatable();
  void StartFestival();
  void CheckRank();

 protected:
  HomeController& self();

 private:
  Routine FireworksThenGovernor();
};

void describeHomeFestival(ClassBuilder<HomeController>& b);

}  // namespace hd

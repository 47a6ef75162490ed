#pragma once
// The vegetable festival's fields and operations on the home controller:
// the entry dialogue, the contestants, the fireworks and the ranking.
// HomeController inherits this part; describeHomeFestival registers it. From
// the end of the show on, the festival is the days' (days/festival_results.h).
#include <vector>

#include "engine/controller.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace hd {

class HomeController;
class GameObject;
template <class T>
class ClassBuilder;

struct HomeFestivalPart {
#define HD_PART_FIELD HD_DECLARE_FIELD
#include "home/home_festival_fields.inc"
#undef HD_PART_FIELD

  // The festival entry check: each vegetable button enabled exactly when that
  // vegetable is in stock. Called by the day layout on festival days.
  void CheckButtonVegetable();
  // A festival day's home start: the first popup, or the festival where it
  // was left earlier that day.
  void BeginFestivalDay();
  // Closes the festival dialog for now and leaves an ordinary day.
  void SkipFestival();
  // True from the show's start until the scene changes: nothing else on the
  // hub may start meanwhile.
  bool FestivalShowRunning() const { return festivalShow_; }
  // The results are saved: coming back the same day goes on to them.
  void FestivalShowOver();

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
  bool festivalShow_ = false;

 private:
  Routine FireworksThenGovernor();
  void openVegetableList();
  // How far today's festival got: 0 nothing decided, else a FestivalStage.
  int festivalStageToday();
  void saveFestival(int stage);
  void showEntryOnStage();
};

void describeHomeFestival(ClassBuilder<HomeController>& b);

}  // namespace hd

#include "home/home_festival.h"

#include <string>

#include "home/decor.h"
#include "home/festival_table.h"
#include "engine/controller.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace hd {

namespace {
// The list buttons, in festival order.
using ButtonField = GameObject* HomeFestivalPart::*;
constexpr ButtonField kVegetableButtons[10] = {
    &HomeFestivalPart::PepperButton,   &HomeFestivalPart::EggplantButton, &HomeFestivalPart::PotatoButton,
    &HomeFestivalPart::CarrotButton,   &HomeFestivalPart::TomatoButton,   &HomeFestivalPart::MushroomButton,
    &HomeFestivalPart::GarlicButton,   &HomeFestivalPart::OnionButton,    &HomeFestivalPart::BroccoliButton,
    &HomeFestivalPart::BellPepperButton};
}  // namespace

HomeController& HomeFestivalPart::self() { return static_cast<HomeController&>(*this); }

void HomeFestivalPart::CheckButtonVegetable() {
  const auto& stock = self().world().DataSave;
  for (std::size_t i = 0; i < kFestivalVegetables.size(); ++i)
    SetInteractable(this->*kVegetableButtons[i], stock.*kFestivalVegetables[i].stock > 0);
}

void HomeFestivalPart::NextToPopupVegetableFestival2() {
  SetActive(PopupVegetableFestival1, false);
  SetActive(PopupVegetableFestival2, true);
  self().world().HomeController.clickReady = false;
}

void HomeFestivalPart::NextToPopupVegetableFestival3Choose() {
  SetActive(PopupVegetableFestival2, false);
  SetActive(PopupVegetableFestival3Choose, true);
  SetActive(ButtonChoose1, true);
  SetActive(ChooseOk, false);
}

void HomeFestivalPart::ChooseVegetableButton() { SetActive(ChooseVegetable, true); }

void HomeFestivalPart::ShowFestivalVegetableIcon(int number) { ShowOnly(FestivalVegetableIcon, number - 1); }

void HomeFestivalPart::ChooseFestival(int number) {
  World& w = self().world();
  if (number < 1 || number > static_cast<int>(kFestivalVegetables.size())) return;
  // The list disables empty vegetables at the day's start; the stock can
  // still run out before the pick, and an entry must not drive it negative.
  if (w.DataSave.*kFestivalVegetables[number - 1].stock <= 0) return;
  SetActive(ChooseVegetable, false);
  w.HomeController.FestivalVegetableChoose = number;
  ShowFestivalVegetableIcon(number);
  SetActive(ButtonChoose1, false);
  SetActive(ChooseOk, true);
}

void HomeFestivalPart::CloseChooseFestivalVegetable() {
  SetActive(ChooseVegetable, false);
  self().world().HomeController.FestivalVegetableChoose = 0;
  ShowFestivalVegetableIcon(0);
  SetActive(ButtonChoose1, false);
  SetActive(ChooseOk, true);
}

void HomeFestivalPart::CheckVegetableInstall() {
  if (self().world().HomeController.FestivalVegetableChoose != 0) {
    OkChooseVegatable();
    SetActive(CheckVegetable, false);
  } else {
    SetActive(ChooseOk, false);
    SetActive(CheckVegetable, true);
  }
}

void HomeFestivalPart::ResetChooseVegatable() {
  self().world().HomeController.FestivalVegetableChoose = 0;
  SetActive(ChooseVegetable, true);
  ShowFestivalVegetableIcon(0);
  SetActive(ButtonChoose1, true);
  SetActive(ChooseOk, false);
  SetActive(CheckVegetable, false);
}

void HomeFestivalPart::OkChooseVegatable() {
  World& w = self().world();
  w.log.debug("OkChooseVegetable");
  SetActive(PopupVegetableFestival3Choose, false);
  SetActive(PopupVegetableFestival4OK, true);
  const int k = w.HomeController.FestivalVegetableChoose;
  if (k >= 1 && k <= static_cast<int>(kFestivalVegetables.size())) {
    int& stock = w.DataSave.*kFestivalVegetables[k - 1].stock;
    if (stock > 0) stock -= 1;
    ShowOnly(ShowIconVegetable, k - 1);
  } else {
    w.log.debug("Noting");
  }
  int* const picks[3] = {&FestivalPeopleChoose2, &FestivalPeopleChoose3, &FestivalPeopleChoose4};
  const std::vector<GameObject*>* const tables[3] = {&ShowIconTable2Vegetable, &ShowIconTable3Vegetable,
                                                     &ShowIconTable4Vegetable};
  for (int i = 0; i < 3; ++i) {
    const int r = w.random.range(0, kContestantVegetables);
    *picks[i] = r + 1;
    ShowOnly(*tables[i], r);
  }
}

void HomeFestivalPart::StartFestival() {
  for (GameObject* o : {PopupVegetableFestival4OK, RightMenu, LeftMenu, TopMenu}) SetActive(o, false);
  SetActive(Firework, true);
  CheckRank();
  self().StartCoroutine(FireworksThenGovernor());
}

Routine HomeFestivalPart::FireworksThenGovernor() {
  co_await WaitForSeconds{2.0};
  SetActive(Firework, false);
  self().world().HomeController.StartFestivalGovernor = 1;
}

void HomeFestivalPart::CheckRank() {
  World& w = self().world();
  const int rank = FestivalRank(w.HomeController.FestivalVegetableChoose,
                                {FestivalPeopleChoose2, FestivalPeopleChoose3, FestivalPeopleChoose4});
  w.DataSave.RankingVegetable = rank;
  if (rank == 1) {
    w.HomeController.Trophy1 = 1;
    w.HomeController.TrophyTotol += 1;
  }
}

void describeHomeFestival(ClassBuilder<HomeController>& b) {
  HD_FIELDS(b, HomeFestivalPart, FestivalPeopleChoose2, FestivalPeopleChoose3, FestivalPeopleChoose4,
            PopupVegetableFestival1, PopupVegetableFestival2, PopupVegetableFestival3Choose,
            PopupVegetableFestival4OK, ButtonChoose1, ChooseVegetable, ChooseOk, CheckVegetable,
            FestivalVegetableIcon, ShowIconVegetable, ShowIconTable2Vegetable, ShowIconTable3Vegetable,
            ShowIconTable4Vegetable, Firework, PepperButton, EggplantButton, PotatoButton, CarrotButton,
            TomatoButton, MushroomButton, GarlicButton, OnionButton, BroccoliButton, BellPepperButton, RightMenu,
            LeftMenu, TopMenu)
  HD_OPS(b, HomeFestivalPart, CheckButtonVegetable, NextToPopupVegetableFestival2,
         NextToPopupVegetableFestival3Choose, ChooseVegetableButton, CloseChooseFestivalVegetable,
         CheckVegetableInstall, ResetChooseVegatable, OkChooseVegatable, StartFestival, CheckRank)
  for (std::size_t i = 0; i < kFestivalVegetables.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    b.op(kFestivalVegetables[i].chooseOp, [k](HomeController& h) { h.ChooseFestival(k); });
  }
  for (int k = 0; k <= static_cast<int>(kFestivalVegetables.size()); ++k)
    b.op("FestivalVegetableIcon" + std::to_string(k), [k](HomeController& h) { h.ShowFestivalVegetableIcon(k); });
}

}  // namespace hd

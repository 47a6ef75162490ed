/*
 * Runs a festival day on the hub, from the entry popups through the choice of a vegetable to the
 * fireworks and the ranking. The choice stays in FestivalVegetableChoose, where 1 to 10 name a row
 * of kFestivalVegetables and 0 means nothing entered, and it costs no stock until
 * OkChooseVegatable takes one, draws the contestants and saves both. From then on the store's
 * record for the day decides: BeginFestivalDay resumes from it, and SkipFestival refuses.
 * StartFestival needs the picks in memory, since CheckRank ranks them as they stand.
 */
#include "home/home_festival.h"

#include <string>

#include "engine/controller.h"
#include "home/decor.h"
#include "home/festival_entry.h"
#include "home/home_controller.h"
#include "home/scene_change.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {
// The list buttons, in festival order.
using ButtonField = ObjectRef HomeFestivalPart::*;
// Index i here must be the same vegetable as row i of kFestivalVegetables: CheckButtonVegetable
// pairs the two by index and loops to that table's size, so a row added there needs a button here.
constexpr ButtonField kVegetableButtons[10] = {&HomeFestivalPart::PepperButton,   &HomeFestivalPart::EggplantButton,
                                               &HomeFestivalPart::PotatoButton,   &HomeFestivalPart::CarrotButton,
                                               &HomeFestivalPart::TomatoButton,   &HomeFestivalPart::MushroomButton,
                                               &HomeFestivalPart::GarlicButton,   &HomeFestivalPart::OnionButton,
                                               &HomeFestivalPart::BroccoliButton, &HomeFestivalPart::BellPepperButton};

// A festival day's entry and contestants are decided once; the store keeps
// them (with the day they belong to) so leaving the harbour cannot draw again.
enum FestivalStage { kEntered = 1, kShowOver = 2 };
// Day, season and year together name the festival day. A record from another day is not erased,
// only ignored until saveFestival overwrites it.
constexpr std::string_view kFestivalDayKey = "FestivalDay", kFestivalSeasonKey = "FestivalSeason",
                           kFestivalYearKey = "FestivalYear", kFestivalStageKey = "FestivalStage",
                           kFestivalEntryKey = "FestivalEntry";
// Key i belongs to FestivalPeopleChoose2 + i; saving and resuming both walk the contestants in
// this order.
constexpr std::string_view kFestivalPeopleKeys[3] = {"FestivalPeople2", "FestivalPeople3", "FestivalPeople4"};
}  // namespace

// The cast holds only because HomeController inherits this part; a part standing alone must not
// call it.
HomeController& HomeFestivalPart::self() { return static_cast<HomeController&>(*this); }

void HomeFestivalPart::CheckButtonVegetable() {
  const auto& stock = self().world().DataSave;
  for (std::size_t i = 0; i < kFestivalVegetables.size(); ++i) {
    const int n = stock.*kFestivalVegetables[i].stock;
    SetInteractable(this->*kVegetableButtons[i], n > 0);
    // The list may have fewer count labels than vegetables, so the labels are bounded apart from
    // the buttons. A negative stock reads as 0.
    if (i < VegetableCountText.size()) SetText(VegetableCountText[i], std::to_string(n < 0 ? 0 : n));
  }
}

// ---- the day's record

int HomeFestivalPart::festivalStageToday() {
  const World& w = self().world();
  const PrefsStore& p = w.prefs;
  const auto& h = w.HomeController;
  // All three parts of the date must match: the same weekday number in another season or year
  // would otherwise bring back an old entry.
  if (!p.has(kFestivalStageKey) || p.getInt(kFestivalDayKey, 0) != h.Endofday ||
      p.getInt(kFestivalSeasonKey, 0) != h.Season || p.getInt(kFestivalYearKey, -1) != h.Year)
    return 0;
  const int stage = p.getInt(kFestivalStageKey, 0);
  // An unknown stage counts as 0, so the day starts again from the first popup.
  return stage == kEntered || stage == kShowOver ? stage : 0;
}

// Writes the whole record each time, not just the stage, so the entry and the three picks must
// already be in memory when it is called.
void HomeFestivalPart::saveFestival(int stage) {
  World& w = self().world();
  const auto& h = w.HomeController;
  w.prefs.setInt(kFestivalDayKey, h.Endofday);
  w.prefs.setInt(kFestivalSeasonKey, h.Season);
  w.prefs.setInt(kFestivalYearKey, h.Year);
  w.prefs.setInt(kFestivalStageKey, stage);
  w.prefs.setInt(kFestivalEntryKey, h.FestivalVegetableChoose);
  const int people[3] = {FestivalPeopleChoose2, FestivalPeopleChoose3, FestivalPeopleChoose4};
  for (int i = 0; i < 3; ++i) w.prefs.setInt(kFestivalPeopleKeys[i], people[i]);
}

// Entries and picks count from 1 and icon lists from 0, hence the - 1: entry 3 shows icon 2. Entry
// 0 becomes -1, which shows no icon.
void HomeFestivalPart::showEntryOnStage() {
  const int entry = self().world().HomeController.FestivalVegetableChoose;
  ShowOnly(ShowIconVegetable, entry - 1);
  MarkEntry(FestivalEntryMark, ShowIconVegetable, entry);
  ShowOnly(ShowIconTable2Vegetable, FestivalPeopleChoose2 - 1);
  ShowOnly(ShowIconTable3Vegetable, FestivalPeopleChoose3 - 1);
  ShowOnly(ShowIconTable4Vegetable, FestivalPeopleChoose4 - 1);
}

void HomeFestivalPart::BeginFestivalDay() {
  World& w = self().world();
  const int stage = festivalStageToday();
  if (stage == 0) {
    SetActive(PopupVegetableFestival1, true);
    CheckButtonVegetable();
    return;
  }
  // Back the same day: the same entry against the same contestants.
  const PrefsStore& p = w.prefs;
  // Entry 0 is a valid record, a festival entered without a vegetable. A number past the table
  // also becomes 0, since OkChooseVegatable and showEntryOnStage use it as an index.
  const int entry = p.getInt(kFestivalEntryKey, 0);
  const bool known = entry >= 0 && entry <= static_cast<int>(kFestivalVegetables.size());
  w.HomeController.FestivalVegetableChoose = known ? entry : 0;
  int* const people[3] = {&FestivalPeopleChoose2, &FestivalPeopleChoose3, &FestivalPeopleChoose4};
  for (int i = 0; i < 3; ++i) {
    // Unlike the player's entry, a contestant always has a vegetable, so a missing or out-of-range
    // pick falls back to 1, not 0.
    const int v = p.getInt(kFestivalPeopleKeys[i], 1);
    *people[i] = v >= 1 && v <= kContestantVegetables ? v : 1;
  }
  showEntryOnStage();
  w.HomeController.clickReady = false;
  if (stage == kEntered) {
    SetActive(PopupVegetableFestival4OK, true);
    return;
  }
  // The show was over and its results saved: go on to them.
  festivalShow_ = true;
  for (GameObject* o : {self().RightMenu, self().LeftMenu, self().TopMenu}) SetActive(o, false);
  for (GameObject* o : FestivalShowHides) SetActive(o, false);
  self().StartCoroutine(LoadAsyncRoutine(self(), "EndFestival"));
}

void HomeFestivalPart::FestivalShowOver() { saveFestival(kShowOver); }

// Nothing is saved and no stock was taken yet, so the day's stage stays 0 and BeginFestivalDay
// offers the dialogue again on the next return.
void HomeFestivalPart::SkipFestival() {
  World& w = self().world();
  // Once entered, the festival goes on.
  if (festivalShow_ || festivalStageToday() != 0) return;
  for (GameObject* o : {PopupVegetableFestival1, PopupVegetableFestival2, PopupVegetableFestival3Choose,
                        ChooseVegetable, CheckVegetable, PopupVegetableFestival4OK})
    SetActive(o, false);
  w.HomeController.FestivalVegetableChoose = 0;
  ShowFestivalVegetableIcon(0);
  for (GameObject* o : {self().RightMenu, self().LeftMenu, self().TopMenu}) SetActive(o, true);
  self().Selectgame();
  w.HomeController.clickReady = true;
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

void HomeFestivalPart::openVegetableList() {
  // The stock may have changed since the day began (a harvest on festival day).
  CheckButtonVegetable();
  SetActive(ChooseVegetable, true);
}

void HomeFestivalPart::ChooseVegetableButton() { openVegetableList(); }

void HomeFestivalPart::ShowFestivalVegetableIcon(int number) { ShowOnly(FestivalVegetableIcon, number - 1); }

// The pick is provisional: ResetChooseVegatable can still drop it, and the stock changes only in
// OkChooseVegatable.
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

// Closing the list without a pick still shows ChooseOk. CheckVegetableInstall then sees the 0 and
// puts up CheckVegetable instead of entering at once.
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
  openVegetableList();
  ShowFestivalVegetableIcon(0);
  SetActive(ButtonChoose1, true);
  SetActive(ChooseOk, false);
  SetActive(CheckVegetable, false);
}

// Commits the entry, once a day: the stage test stops a second press from taking another vegetable
// or drawing new contestants. A choice of 0 goes through too, taking no stock and leaving the
// player's table without an icon.
void HomeFestivalPart::OkChooseVegatable() {
  World& w = self().world();
  if (festivalStageToday() != 0) return;  // today's entry is already decided
  w.log.debug("OkChooseVegetable");
  SetActive(PopupVegetableFestival3Choose, false);
  SetActive(PopupVegetableFestival4OK, true);
  const int k = w.HomeController.FestivalVegetableChoose;
  if (k >= 1 && k <= static_cast<int>(kFestivalVegetables.size())) {
    // With k = 3, row 2 loses one, its stock key is written and icon 2 shows.
    AddTo(w.DataSave.*kFestivalVegetables[k - 1].stock, -1);
    storeWrite(w, kFestivalVegetables[k - 1].stockKey);
    ShowOnly(ShowIconVegetable, k - 1);
    MarkEntry(FestivalEntryMark, ShowIconVegetable, k);
  } else {
    w.log.debug("Noting");
  }
  int* const picks[3] = {&FestivalPeopleChoose2, &FestivalPeopleChoose3, &FestivalPeopleChoose4};
  const ObjectList* const tables[3] = {&ShowIconTable2Vegetable, &ShowIconTable3Vegetable, &ShowIconTable4Vegetable};
  for (int i = 0; i < 3; ++i) {
    // The draw is a list index and the pick is one more: r = 0 is kept as 1, and showEntryOnStage
    // turns it back into icon 0. The draws are independent, so two tables can show the same
    // vegetable.
    const int r = w.random.range(0, kContestantVegetables);
    *picks[i] = r + 1;
    ShowOnly(*tables[i], r);
  }
  // The vegetable taken and the field drawn reach the store together.
  saveFestival(kEntered);
}

void HomeFestivalPart::StartFestival() {
  // A second press must stop here, or CheckRank would count the same win twice.
  if (festivalShow_) return;
  festivalShow_ = true;
  self().world().HomeController.clickReady = false;
  for (GameObject* o : {PopupVegetableFestival4OK, self().RightMenu, self().LeftMenu, self().TopMenu})
    SetActive(o, false);
  for (GameObject* o : FestivalShowHides) SetActive(o, false);
  self().CloseAllPanels();
  SetActive(Firework, true);
  self().world().events.emit(GameEvent::Fireworks);
  // The rank is settled before the fireworks wait, so it does not depend on the coroutine reaching
  // its end.
  CheckRank();
  self().StartCoroutine(FireworksThenGovernor());
}

// Holds the fireworks for two seconds, then raises StartFestivalGovernor; the flag must not go up
// earlier, while the fireworks still show.
Routine HomeFestivalPart::FireworksThenGovernor() {
  co_await WaitForSeconds{2.0};
  SetActive(Firework, false);
  self().world().HomeController.StartFestivalGovernor = 1;
}

// Each call that finds rank 1 adds a trophy to the total, so call it once per show.
void HomeFestivalPart::CheckRank() {
  World& w = self().world();
  const int rank = FestivalRank(w.HomeController.FestivalVegetableChoose,
                                {FestivalPeopleChoose2, FestivalPeopleChoose3, FestivalPeopleChoose4});
  w.DataSave.RankingVegetable = rank;
  if (rank == 1) {
    w.HomeController.Trophy1 = 1;
    AddTo(w.HomeController.TrophyTotol, 1);
  }
}

void describeHomeFestival(ClassBuilder<HomeController>& b) {
  using Part = HomeFestivalPart;
#define HD_PART_FIELD HD_REGISTER_FIELD
#include "home/home_festival_fields.inc"
#undef HD_PART_FIELD
  HD_OPS(b, HomeFestivalPart, CheckButtonVegetable, NextToPopupVegetableFestival2, NextToPopupVegetableFestival3Choose,
         ChooseVegetableButton, CloseChooseFestivalVegetable, CheckVegetableInstall, ResetChooseVegatable,
         OkChooseVegatable, StartFestival, CheckRank, SkipFestival)
  for (std::size_t i = 0; i < kFestivalVegetables.size(); ++i) {
    // The lambda captures k by value, so each operation keeps its own number: row 0 registers a
    // choice of 1.
    const int k = static_cast<int>(i) + 1;
    b.op(kFestivalVegetables[i].chooseOp, [k](HomeController& h) { h.ChooseFestival(k); });
  }
  // Starts at 0, unlike the choices above, because icon 0 is the operation that hides them all.
  for (int k = 0; k <= static_cast<int>(kFestivalVegetables.size()); ++k)
    b.op("FestivalVegetableIcon" + std::to_string(k), [k](HomeController& h) { h.ShowFestivalVegetableIcon(k); });
}

}  // namespace hd

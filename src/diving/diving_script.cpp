/*
 * Sends the cat on one of the surveys in kSurveys and hands over what it brings back. OkSurvey
 * takes the food, raises the survey's flag, sets its counter to 1 and draws the pickups into saved
 * slots. When the counter reaches the row's ready value, Update shows the mark, and Pickup1 grants
 * the slots and clears them along with the flag and counter. DataSave.GetItem is 1 from commission
 * to pickup, and Start rebuilds the panel from these same saved fields, so a survey carries over
 * when the scene is opened again.
 */
#include "diving/diving_script.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace hd {
namespace {

using Counter = int DataSaveRecord::*;
using Obj = ObjectRef DivingScript::*;
using Group = ObjectList DivingScript::*;

constexpr int kSlotCount = 5;

// What diving and digging each draw into, raise and show.
struct Family {
  // Saved item numbers, counted from 1; 0 means the slot is empty.
  std::array<Counter, kSlotCount> slots;
  const Counter* counters;  // counter of item 1, 2, ...
  int items;
  std::array<Group, kSlotCount> previews;
  std::array<Group, kSlotCount> flashes;
  Obj popup;
};

// The order fixes the item numbers: 1 is seaweed, 9 is crab. Slots save these numbers and the
// preview and flash lists follow the same order, so moving an entry changes what an already drawn
// slot pays out.
constexpr Counter kSeafood[] = {
    &DataSaveRecord::SeaweedNumber,        &DataSaveRecord::ShrimpNumber,  &DataSaveRecord::SeaUrchinNumber,
    &DataSaveRecord::ShellfishNumber,      &DataSaveRecord::MusselsNumber, &DataSaveRecord::ScallopNumber,
    &DataSaveRecord::TentacledSquidNumber, &DataSaveRecord::SquidNumber,   &DataSaveRecord::CrabNumber,
};
// Numbered like kSeafood: 1 is iron ore, 6 is wood board.
constexpr Counter kMaterials[] = {
    &DataSaveRecord::IronOreNumber, &DataSaveRecord::CopperOreNumber, &DataSaveRecord::StoneNumber,
    &DataSaveRecord::GoldOreNumber, &DataSaveRecord::LogWoodNumber,   &DataSaveRecord::WoodBoardNumber,
};

// Indexes into kFamilies, whose two rows must stay in this order.
constexpr int kDiving = 0, kDigging = 1;
const Family kFamilies[2] = {
    {{&DataSaveRecord::PickupRandom1, &DataSaveRecord::PickupRandom2, &DataSaveRecord::PickupRandom3,
      &DataSaveRecord::PickupRandom4, &DataSaveRecord::PickupRandom5},
     kSeafood,
     static_cast<int>(std::size(kSeafood)),
     {&DivingScript::ItemSet1, &DivingScript::ItemSet2, &DivingScript::ItemSet3, &DivingScript::ItemSet4,
      &DivingScript::ItemSet5},
     {&DivingScript::GetSet1, &DivingScript::GetSet2, &DivingScript::GetSet3, &DivingScript::GetSet4,
      &DivingScript::GetSet5},
     &DivingScript::PopupGetItem},
    {{&DataSaveRecord::PickupDigRandom1, &DataSaveRecord::PickupDigRandom2, &DataSaveRecord::PickupDigRandom3,
      &DataSaveRecord::PickupDigRandom4, &DataSaveRecord::PickupDigRandom5},
     kMaterials,
     static_cast<int>(std::size(kMaterials)),
     {&DivingScript::ItemDigSet1, &DivingScript::ItemDigSet2, &DivingScript::ItemDigSet3, &DivingScript::ItemDigSet4,
      &DivingScript::ItemDigSet5},
     {&DivingScript::GetDigSet1, &DivingScript::GetDigSet2, &DivingScript::GetDigSet3, &DivingScript::GetDigSet4,
      &DivingScript::GetDigSet5},
     &DivingScript::PopupGetItemDig},
};

// A slot's draw: item = uniform 0..n-1, plus k.
struct Draw {
  int n, k;
};

// One row describes a whole survey, so the methods below need no code of their own for each one.
struct Survey {
  int family;
  int cost;  // food
  Counter flag;
  // Surveys 1 and 3 share Diving1Day, and 2 and 4 share Diving2Day. That works because one survey
  // runs at a time and the flag, not the counter, tells which.
  Counter counter;
  int ready;  // counter value at which the cat is back
  // How many entries of draws are used; the rest of the array stays zero and is not read.
  int slots;
  std::array<Draw, kSlotCount> draws;
  Obj cat, bar, pickupButton, costFlash;
};

// d16 yields 1..6, d19 yields 1..9 and d49 yields 4..9, since 0..5 plus 4 ends at 9. The results
// must stay within the family's item count, or grant skips them.
constexpr Draw d16{6, 1}, d19{9, 1}, d49{6, 4};
// Row i is survey i + 1, as OkSurvey looks it up. In survey 2 the last two slots use d49, so they
// never hold seaweed, shrimp or sea urchin.
const Survey kSurveys[] = {
    {kDiving,
     5,
     &DataSaveRecord::Survey1,
     &DataSaveRecord::Diving1Day,
     2,
     3,
     {d16, d16, d16},
     &DivingScript::CatDivingUI1,
     &DivingScript::DelayDivingBar1,
     &DivingScript::PickupButton1,
     &DivingScript::IconMinus5},
    {kDiving,
     10,
     &DataSaveRecord::Survey2,
     &DataSaveRecord::Diving2Day,
     3,
     5,
     {d19, d19, d19, d49, d49},
     &DivingScript::CatDivingUI2,
     &DivingScript::DelayDivingBar2,
     &DivingScript::PickupButton2,
     &DivingScript::IconMinus10},
    {kDigging,
     5,
     &DataSaveRecord::Survey3,
     &DataSaveRecord::Diving1Day,
     2,
     3,
     {d16, d16, d16},
     &DivingScript::CatDigUI1,
     &DivingScript::DelayDigBar1,
     &DivingScript::PickupButton3,
     &DivingScript::IconDigMinus5},
    {kDigging,
     10,
     &DataSaveRecord::Survey4,
     &DataSaveRecord::Diving2Day,
     3,
     5,
     {d16, d16, d16, d16, d16},
     &DivingScript::CatDigUI2,
     &DivingScript::DelayDigBar2,
     &DivingScript::PickupButton4,
     &DivingScript::IconDigMinus10},
};
constexpr int kSurveyCount = static_cast<int>(std::size(kSurveys));

constexpr Obj kSurveyButtons[] = {&DivingScript::SurveyButton1, &DivingScript::SurveyButton2,
                                  &DivingScript::SurveyButton3, &DivingScript::SurveyButton4};

// The first survey under way, in survey order; nullptr when idle.
const Survey* runningSurvey(const World& w) {
  for (const Survey& s : kSurveys)
    if (w.DataSave.*s.flag == 1) return &s;
  return nullptr;
}

// An index outside the list gives nullptr. The sign is tested before the cast, because a negative
// value would turn into a huge unsigned one.
GameObject* at(const ObjectList& group, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < group.size() ? group[static_cast<std::size_t>(i)] : nullptr;
}

void setSlider(GameObject* o, int v) {
  if (o && o->slider) o->slider->setValue(static_cast<float>(v));
}

}  // namespace

void DivingScript::Describe(ClassBuilder<DivingScript>& b) {
  HD_FIELDS(b, DivingScript, slider1Diver, slider2Diver, slider1Dig, slider2Dig, CatDivingUI1, CatDivingUI2, CatDigUI1,
            CatDigUI2, PopupGetItem, PopupGetItemDig, Mark, DelayDivingBar1, DelayDivingBar2, DelayDigBar1,
            DelayDigBar2, SurveyButton1, SurveyButton2, SurveyButton3, SurveyButton4, PickupButton1, PickupButton2,
            PickupButton3, PickupButton4, ItemSet1, ItemSet2, ItemSet3, ItemSet4, ItemSet5, ItemDigSet1, ItemDigSet2,
            ItemDigSet3, ItemDigSet4, ItemDigSet5, GetSet1, GetSet2, GetSet3, GetSet4, GetSet5, GetDigSet1, GetDigSet2,
            GetDigSet3, GetDigSet4, GetDigSet5, IconMinus5, IconMinus10, IconDigMinus5, IconDigMinus10, LoadCheckMoney,
            CatAwayDiveNote, CatAwayDigNote)
  HD_OPS(b, DivingScript, Pickup1, GetItem, GetItem2)
  for (int n = 1; n <= kSurveyCount; ++n) b.op("OkSurvey" + std::to_string(n), [n](DivingScript& d) { d.OkSurvey(n); });
  // One preview operation per slot and item, named ItemSet<slot>Case<item> / ItemDigSet<slot>Case<item>.
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const std::string s = std::to_string(slot);
    // The lambdas capture slot and item by value, as they are called after the loops have ended.
    // ItemSet2Case7, for instance, calls ItemSet(2, 7).
    for (int item = 1; item <= kFamilies[kDiving].items; ++item)
      b.op("ItemSet" + s + "Case" + std::to_string(item), [slot, item](DivingScript& d) { d.ItemSet(slot, item); });
    for (int item = 1; item <= kFamilies[kDigging].items; ++item)
      b.op("ItemDigSet" + s + "Case" + std::to_string(item),
           [slot, item](DivingScript& d) { d.ItemDigSet(slot, item); });
  }
}

void DivingScript::showSurveyButtons(bool show) {
  for (Obj b : kSurveyButtons) SetActive(this->*b, show);
}

void DivingScript::Start() {
  World& w = world();
  // Drops pending hide timers, so none of them fires into the panel laid out below.
  StopAllCoroutines();
  const Survey* s = w.DataSave.GetItem == 1 ? runningSurvey(w) : nullptr;
  if (s) {
    int& counter = w.DataSave.*s->counter;
    // The counter may have passed the ready value: 4 on a survey ready at 2 is cut back to 2,
    // which keeps the sliders and the count of what is left in range.
    if (counter > s->ready) counter = s->ready;
    if (counter <= 0) return;
    SetActive(this->*s->cat, true);
    // A finished survey shows its popup and pickup button in place of the bar; an unfinished one
    // shows the bar and takes the survey buttons away.
    if (counter >= s->ready) {
      SetActive(this->*kFamilies[s->family].popup, true);
      SetActive(this->*s->pickupButton, true);
      SetActive(this->*s->bar, false);
    } else {
      SetActive(this->*s->bar, true);
      showSurveyButtons(false);
    }
  } else {
    showSurveyButtons(true);
    for (const Survey& each : kSurveys) {
      SetActive(this->*each.bar, false);
      SetActive(this->*each.cat, false);
    }
  }
  // Previews of what the cat brings back: three slots, five for the long surveys.
  for (const Survey& each : kSurveys) {
    if (w.DataSave.*each.flag != 1) continue;
    const Family& f = kFamilies[each.family];
    // Slots count from 1 in preview but from 0 in the family's array.
    for (int slot = 1; slot <= each.slots; ++slot) preview(each.family, slot, w.DataSave.*f.slots[slot - 1]);
  }
}

void DivingScript::Update() {
  World& w = world();
  if (w.DataSave.GetItem == 1) {
    if (const Survey* s = runningSurvey(w)) {
      int& counter = w.DataSave.*s->counter;
      if (counter >= s->ready) {
        counter = s->ready;
        // Tested before the mark is shown, so the event goes out on the frame the survey becomes
        // ready and not on each later frame while the mark stays up.
        if (!IsActive(Mark)) w.events.emit(GameEvent::SurveyDone);
        SetActive(Mark, true);
        showSurveyButtons(false);
      }
      // Below 1 the cat is not out; OkSurvey starts the counter at 1 for this reason.
      if (counter < 1) {
        SetActive(this->*s->cat, false);
        SetActive(Mark, false);
      } else {
        SetActive(this->*s->cat, true);
      }
    }
  } else {
    showSurveyButtons(true);
  }
  // Diving and digging share the counters, so both sliders of a pair get the same value, and the
  // bars set active decide which is in view.
  setSlider(slider1Diver, w.DataSave.Diving1Day);
  setSlider(slider1Dig, w.DataSave.Diving1Day);
  setSlider(slider2Diver, w.DataSave.Diving2Day);
  setSlider(slider2Dig, w.DataSave.Diving2Day);
  showAwayNotes();
}

// Without a note the other panel is cards with no buttons and no cat.
void DivingScript::showAwayNotes() {
  const World& w = world();
  const Survey* s = w.DataSave.GetItem == 1 ? runningSurvey(w) : nullptr;
  GameObject* note = nullptr;
  // The note goes on the panel the cat is not working on: a diving survey puts it on the digging
  // panel.
  if (s) note = s->family == kDiving ? CatAwayDigNote.get() : CatAwayDiveNote.get();
  // The test for a non-null note keeps an unset reference from matching when no survey is running,
  // so both notes are then switched off.
  SetActive(CatAwayDiveNote, note && note == CatAwayDiveNote.get());
  SetActive(CatAwayDigNote, note && note == CatAwayDigNote.get());
  if (!note) return;
  const char* work = s->family == kDiving ? "survey.work.diving" : "survey.work.digging";
  // Survey 2, ready at 3, shows 2 left right after it is commissioned with its counter at 1. At 0
  // the text changes to the cat being back.
  const int left = s->ready - w.DataSave.*s->counter;
  if (left > 0)
    SetTextId(note, "survey.away", {IdArg("work", work), NumberArg("n", left)});
  else
    SetTextId(note, "survey.back", {IdArg("work", work)});
}

void DivingScript::OkSurvey(int survey) {
  if (survey < 1 || survey > kSurveyCount) return;
  World& w = world();
  // One survey at a time: the slots are shared, a second one would overwrite them.
  if (runningSurvey(w)) return;
  const Survey& s = kSurveys[survey - 1];
  // Checked before anything is changed, so a refused survey costs nothing and sets no flag. Food
  // equal to the cost is enough and leaves 0.
  if (w.HomeController.Food < s.cost) {
    if (LoadCheckMoney) LoadCheckMoney->NotEnough(s.cost, true);
    return;
  }
  AddTo(w.HomeController.Food, -s.cost);
  w.DataSave.*s.flag = 1;
  // Starting at 1 means a survey ready at 2 needs one more step, and one ready at 3 needs two.
  w.DataSave.*s.counter = 1;
  SetActive(this->*s.cat, true);
  SetActive(this->*s.bar, true);
  showSurveyButtons(false);
  SetActive(this->*s.pickupButton, false);
  w.DataSave.GetItem = 1;
  if (GameObject* flash = this->*s.costFlash) {
    flash->SetActive(true);
    StartCoroutine(HideAfter(flash, 1.0));
  }
  // A short survey writes three slots and leaves the last two alone. They must already be 0,
  // because grant goes through all five; Pickup1 sees to that by zeroing each slot its survey
  // used.
  const Family& f = kFamilies[s.family];
  for (int i = 0; i < s.slots; ++i) {
    const Draw d = s.draws[static_cast<std::size_t>(i)];
    w.DataSave.*f.slots[static_cast<std::size_t>(i)] = w.random.range(0, d.n) + d.k;
  }
}

void DivingScript::Pickup1() {
  World& w = world();
  if (const Survey* s = runningSurvey(w)) {
    // The grant comes first, as it reads the slots that are zeroed further down.
    if (s->family == kDiving)
      GetItem();
    else
      GetItem2();
    w.events.emit(GameEvent::RewardCollected);
    w.DataSave.*s->flag = 0;
    w.DataSave.*s->counter = 0;
    SetActive(this->*s->cat, false);
    SetActive(this->*kFamilies[s->family].popup, false);
    SetActive(this->*s->pickupButton, false);
    const Family& f = kFamilies[s->family];
    for (int i = 0; i < s->slots; ++i) w.DataSave.*f.slots[static_cast<std::size_t>(i)] = 0;
    // Frees the cat: Update brings the survey buttons back once this is no longer 1.
    w.DataSave.GetItem = 0;
    SetActive(Mark, false);
  }
  AddTo(w.DataSave.FirstDive, 1);
}

void DivingScript::GetItem() { grant(kDiving); }
void DivingScript::GetItem2() { grant(kDigging); }

void DivingScript::grant(int family) {
  World& w = world();
  const Family& f = kFamilies[family];
  for (std::size_t slot = 0; slot < f.slots.size(); ++slot) {
    const int v = w.DataSave.*f.slots[slot];
    // Skips empty slots and numbers the family has no item for, which would otherwise index past
    // its counters.
    if (v < 1 || v > f.items) continue;
    // Each slot counts by itself, so slots holding 3, 3 and 5 raise counter 3 by two and counter 5
    // by one.
    AddTo(w.DataSave.*f.counters[v - 1], 1);
    SetActive(at(this->*f.flashes[slot], v - 1), true);
    // Hides the slot's whole flash list after half a second, so the timer need not know which item
    // was lit.
    StartCoroutine(HideGroupAfter(f.flashes[slot], 0.5));
  }
}

void DivingScript::ItemSet(int slot, int item) { preview(kDiving, slot, item); }
void DivingScript::ItemDigSet(int slot, int item) { preview(kDigging, slot, item); }

void DivingScript::preview(int family, int slot, int item) {
  if (slot < 1 || slot > kSlotCount) return;
  const Family& f = kFamilies[family];
  // A value that names no item leaves the slot empty.
  const int shown = item >= 1 && item <= f.items ? item - 1 : -1;
  const auto& group = this->*f.previews[static_cast<std::size_t>(slot - 1)];
  // Goes through the whole list, so the picture shown before is switched off in the same pass.
  for (std::size_t i = 0; i < group.size(); ++i) SetActive(group[i], static_cast<int>(i) == shown);
}

// The icon is passed by value because the coroutine goes on after its caller has returned.
Routine DivingScript::HideAfter(ObjectRef icon, double seconds) {
  co_await WaitForSeconds{seconds};
  SetActive(icon, false);
}

Routine DivingScript::HideGroupAfter(Group group, double seconds) {
  co_await WaitForSeconds{seconds};
  // The list is looked up through the member pointer after the wait, so it is read as it stands at
  // that moment.
  for (GameObject* o : this->*group) SetActive(o, false);
}

}  // namespace hd

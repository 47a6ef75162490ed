// The equipment shop, switching equipment, the craftsman's machines and the
// facility display that follows the stove and farm levels.
#include <array>

#include "engine/engine.h"
#include "home/home_controller.h"
#include "home/home_parts.h"
#include "state/world.h"

namespace hd {

namespace {

using H = HomeController;
using Obj = ObjectRef H::*;
using Objs = ObjectList H::*;
using Count = int DataSaveRecord::*;

// One kind of equipment with a first and a second piece. owned and inUse point into the save
// record, and inUse is 1 while the second piece is in use, 0 for the first. Member pointers let
// the same methods serve each row.
struct Item {
  const char* buyOp;
  const char* setFirstOp;
  const char* setSecondOp;
  Count owned;
  Count inUse;
  int price;
  int icon;  // coin-spent icon
  Obj ownFirst, useFirst, buySecond, ownSecond, useSecond;
  Objs display, displayText;
};
// A row's place is the index describeHomeShop binds into its operations, so BuyItem(1) buys the
// tank. Price and icon must agree with the spent labels in the wallet: 1000 goes with icon 9,
// labelled -1000, and 2000 with icon 10.
constexpr Item kItems[] = {
    {"BuyRod2", "SetRod1", "SetRod2", &DataSaveRecord::Rod2, &DataSaveRecord::RodChange, 1000, 9, &H::OwnRod1Button,
     &H::UseRod1Button, &H::BuyRod2Button, &H::OwnRod2Button, &H::UseRod2Button, &H::RodBoat, &H::RodText},
    {"BuyTank2", "SetTank1", "SetTank2", &DataSaveRecord::Tank2, &DataSaveRecord::TankChange, 1000, 9,
     &H::OwnTank1Button, &H::UseTank1Button, &H::BuyTank2Button, &H::OwnTank2Button, &H::UseTank2Button, &H::Tank,
     &H::TankText},
    {"BuyEngine2", "SetEngine1", "SetEngine2", &DataSaveRecord::Engine2, &DataSaveRecord::EngineChange, 2000, 10,
     &H::OwnEngine1Button, &H::UseEngine1Button, &H::BuyEngine2Button, &H::OwnEngine2Button, &H::UseEngine2Button,
     &H::Engine, &H::EngineText},
};
// Place of the engine row in kItems. It must follow the table's order, because refreshEquipment
// uses it to decide about Go200mButton.
constexpr int kEngine = 2;

// One stock condition of a machine; a null count marks an unused slot, which refreshCrafting
// skips.
struct Need {
  Count count;
  int atLeast;
};
// A machine the craftsman builds. built is set to 1 by Build, and the needs decide in
// refreshCrafting whether the button can be pressed.
struct Machine {
  const char* op;
  int price;
  int icon;
  Count built;
  std::array<Need, 3> needs;  // besides at least one farm plot
  Obj button, notBuilt, builtMark, harbourObject;
};
constexpr Machine kMachines[] = {
    {"MakeWaterFillter",
     2000,
     10,
     &DataSaveRecord::MakeWaterFiller,
     {{{&DataSaveRecord::CopperOreNumber, 2},
       {&DataSaveRecord::IronOreNumber, 2},
       {&DataSaveRecord::WoodBoardNumber, 3}}},
     &H::WaterFillerButton,
     &H::WaterFiller,
     &H::WaterFillerOk,
     &H::WaterFillerObject},
    {"MakeFermentationTank",
     3000,
     11,
     &DataSaveRecord::MakeFermantionTank,
     {{{&DataSaveRecord::IronOreNumber, 3}, {&DataSaveRecord::WoodBoardNumber, 5}, {nullptr, 0}}},
     &H::FermentationTankButton,
     &H::FermentationTank,
     &H::FermentationTankOk,
     &H::FermentationTankObject},
    {"MakeCheeseMaker",
     4000,
     12,
     &DataSaveRecord::MakeCheeseMaker,
     {{{&DataSaveRecord::GoldOreNumber, 1}, {&DataSaveRecord::LogWoodNumber, 2}, {&DataSaveRecord::StoneNumber, 5}}},
     &H::CheeseMakerButton,
     &H::CheeseMaker,
     &H::CheeseMakerOk,
     &H::CheeseMakerObject},
};

// Facility rows by level 0..3 (a level above 3 shows as 3). -1 leaves an
// object or label as it is. Level texts are catalogue ids.
struct StoveRow {
  bool cookButton;
  // CheckBuyItem compares these three with the indices 0 to 2, so -1 matches none and hides all
  // three objects of the list.
  int cookIcon, buyButton, kitchen;
  const char* levelText;
  bool kitchenBase, garnish, note;
  int buyStove;
};
constexpr StoveRow kStove[4] = {
    {false, 0, 0, -1, nullptr, false, false, true, -1},
    {true, 1, 1, 0, "kitchen.stove_level.2", true, true, false, -1},
    {true, 2, 2, 1, "kitchen.stove_level.3", true, true, false, -1},
    // At the top level nothing is on offer: name the level reached rather than
    // leave the scene's "LV 1" showing.
    {true, -1, -1, 2, "kitchen.stove_level.3", true, true, false, 0},
};
struct FarmRow {
  bool harvestIcon;
  int buyButton;
  const char* levelText;
  // A count, not an index: 2 shows plots 0 and 1.
  int plots;
  int buyFarm;
  bool seedShop, note;
};
constexpr FarmRow kFarm[4] = {
    {false, 0, "farm.plot_level.1", 0, 1, false, true},
    {true, 1, "farm.plot_level.2", 1, -1, true, false},
    {true, 2, "farm.plot_level.3", 2, -1, true, false},
    {true, -1, nullptr, 3, 0, true, false},
};

// Keeps a stored level inside the four-row tables: -2 gives row 0, 7 gives row 3.
int levelRow(int level) { return level <= 0 ? 0 : level >= 3 ? 3 : level; }

// Three-way switch for a table cell: 1 shows, 0 hides, a negative value leaves the object as it
// is.
void setTri(GameObject* o, int v) {
  if (v >= 0) SetActive(o, v == 1);
}

// Shows [1] when the second item is in use, else [0].
void showPair(const ObjectList& v, bool second) {
  SetActive(at(v, 0), !second);
  SetActive(at(v, 1), second);
}

}  // namespace

// Checks the money before anything changes, so a refused purchase only raises the popup with the
// missing amount.
void HomeController::BuyItem(int item) {
  const Item& it = kItems[item];
  World& w = world();
  if (w.HomeController.Money < it.price) {
    NotEnough(it.price, false);
    return;
  }
  AddTo(w.HomeController.Money, -it.price);
  w.events.emit(GameEvent::Purchase);
  // Buying also puts the second piece into use. The shop buttons and pictures are not touched
  // here; refreshEquipment derives them from these two fields.
  w.DataSave.*it.owned = 1;
  w.DataSave.*it.inUse = 1;
  ShowCounter(IconFamily::DelMoney, it.icon);
  StartDelay(IconFamily::DelMoney);
}

// Saves the choice and swaps picture and text at once, while the Own and Use buttons are set by
// refreshEquipment.
void HomeController::SetItem(int item, bool second) {
  const Item& it = kItems[item];
  world().DataSave.*it.inUse = second ? 1 : 0;
  showPair(this->*it.display, second);
  showPair(this->*it.displayText, second);
}

// Brings just the pictures and texts in line with the save, without the shop's buttons or the far
// ground that refreshEquipment also handles.
void HomeController::EquipmentDisplay() {
  const DataSaveRecord& d = world().DataSave;
  for (const Item& it : kItems) {
    const bool second = d.*it.inUse == 1;
    showPair(this->*it.display, second);
    showPair(this->*it.displayText, second);
  }
}

void HomeController::refreshEquipment() {
  const DataSaveRecord& d = world().DataSave;
  for (const Item& it : kItems) {
    const bool owned = d.*it.owned == 1;
    const bool second = d.*it.inUse == 1;
    if (second && !owned) continue;  // only reachable through a hand-edited store
    // Three states come out of the two flags. Second not owned: useFirst and buySecond show. Owned
    // but first in use: useFirst and ownSecond. Second in use: ownFirst and useSecond.
    SetActive(this->*it.ownFirst, second);
    SetActive(this->*it.useFirst, !second);
    SetActive(this->*it.buySecond, !owned);
    SetActive(this->*it.ownSecond, owned && !second);
    SetActive(this->*it.useSecond, second);
    showPair(this->*it.display, second);
    showPair(this->*it.displayText, second);
  }
  // The far ground depends on the second engine: not owned disables its button, owned and in use
  // enables it. With the first engine in use the button keeps its state, so the note below reads
  // the button itself.
  const Item& e = kItems[kEngine];
  if (d.*e.owned != 1)
    SetInteractable(Go200mButton, false);
  else if (d.*e.inUse == 1)
    SetInteractable(Go200mButton, true);
  // A shut far ground says what opens it.
  const bool shut = Go200mButton && Go200mButton->button && !Go200mButton->button->interactable;
  SetActive(Go200mNote, shut);
  if (shut) SetTextId(Go200mNote, d.*e.owned == 1 ? "boat.far.use_engine" : "boat.far.needs_engine");
}

// Charges the price and marks the machine built, then switches its objects directly to what
// refreshCrafting would show for built == 1.
void HomeController::Build(int machine) {
  const Machine& m = kMachines[machine];
  World& w = world();
  if (w.HomeController.Money < m.price) {
    NotEnough(m.price, false);
    return;
  }
  AddTo(w.HomeController.Money, -m.price);
  w.events.emit(GameEvent::Purchase);
  w.DataSave.*m.built = 1;
  SetActive(this->*m.notBuilt, false);
  SetActive(this->*m.builtMark, true);
  SetActive(this->*m.harbourObject, true);
  ShowCounter(IconFamily::DelMoney, m.icon);
  StartDelay(IconFamily::DelMoney);
}

// A machine's button needs a farm level of at least 1 and each listed stock. The water filler asks
// for 2 copper ore, 2 iron ore and 3 boards, so 2 boards leave it disabled however much ore there
// is.
void HomeController::refreshCrafting() {
  const DataSaveRecord& d = world().DataSave;
  for (const Machine& m : kMachines) {
    bool ready = d.Farm >= 1;
    for (const Need& n : m.needs)
      if (n.count && d.*n.count < n.atLeast) ready = false;
    SetInteractable(this->*m.button, ready);
    const bool built = d.*m.built == 1;
    SetActive(this->*m.notBuilt, !built);
    SetActive(this->*m.builtMark, built);
    SetActive(this->*m.harbourObject, built);
  }
}

// Redraws the facilities from the two saved levels alone, so it can run again after any change.
// Stove level 2, for example, shows cook icon 2, buy button 2 and kitchen 1, and hides the others
// in those lists.
void HomeController::CheckBuyItem() {
  const DataSaveRecord& d = world().DataSave;
  const StoveRow& s = kStove[levelRow(d.Stove)];
  SetActive(IconCookButton, s.cookButton);
  for (int i = 0; i < 3; ++i) {
    SetActive(at(IconCook, i), i == s.cookIcon);
    SetActive(at(BuyStoveButton, i), i == s.buyButton);
    SetActive(at(Kitchen, i), i == s.kitchen);
  }
  // A null text keeps the label already there, as for stove level 0.
  if (s.levelText) SetTextId(StoveLVText, s.levelText);
  SetActive(KitchenBase, s.kitchenBase);
  SetActive(BuyGarnishUI, s.garnish);
  SetActive(NoteBuyStove, s.note);
  setTri(BuyStove, s.buyStove);

  const FarmRow& f = kFarm[levelRow(d.Farm)];
  SetActive(IconHarvest, f.harvestIcon);
  for (int i = 0; i < 3; ++i) {
    SetActive(at(BuyFarmPotButton, i), i == f.buyButton);
    SetActive(at(FarmUI, i), i < f.plots);
  }
  if (f.levelText) SetTextId(FarmLVText, f.levelText);
  setTri(BuyFarm, f.buyFarm);
  SetActive(BuySeedUI, f.seedShop);
  SetActive(NoteBuyFarm, f.note);
}

void describeHomeShop(ClassBuilder<HomeController>& b) {
  using Part = HomeShopPart;
// The same field list declares HomeShopPart, so a field added there is both declared and
// registered.
#define HD_PART_FIELD HD_REGISTER_FIELD
#include "home/home_shop_fields.inc"
#undef HD_PART_FIELD
  HD_OPS(b, HomeController, CheckBuyItem)
  for (int i = 0; i < static_cast<int>(std::size(kItems)); ++i) {
    // The index is captured by value because the operations run after this loop has ended.
    b.op(kItems[i].buyOp, [i](HomeController& h) { h.BuyItem(i); });
    b.op(kItems[i].setFirstOp, [i](HomeController& h) { h.SetItem(i, false); });
    b.op(kItems[i].setSecondOp, [i](HomeController& h) { h.SetItem(i, true); });
  }
  for (int i = 0; i < static_cast<int>(std::size(kMachines)); ++i)
    b.op(kMachines[i].op, [i](HomeController& h) { h.Build(i); });
}

}  // namespace hd

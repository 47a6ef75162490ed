// The wallet: counter icons and their hide routines, the coin and gem shop,
// the exchanges, the bundle grants and the achievement rewards.
#include <string>

#include "engine/engine.h"
#include "home/home_controller.h"
#include "home/home_parts.h"
#include "state/world.h"

namespace hd {

namespace {

using H = HomeController;

// One row per family: its objects, the operation that starts its hide
// routine, and how long the icons stay.
struct FamilyRow {
  // Pointer to the list inside the controller; familyObjects resolves it for one instance.
  ObjectList H::*icons;  // null for the single gift icon
  const char* delayOp;
  double seconds;
};
// Indexed by the value of IconFamily, so the rows must keep the enum's order. The assertion below
// catches a missing row but not two swapped ones.
constexpr FamilyRow kFamilies[] = {
    {&H::IconAddMoney, "DelayMoney", 0.5}, {&H::IconDelMoney, "DelayDelMoney", 0.5}, {&H::IconAddGem, "DelayGem", 0.5},
    {&H::IconDelGem, "DelayDelGem", 0.5},  {&H::IconAddFood, "DelayFood", 0.5},      {nullptr, "DelayGiftItem", 3.0},
};
static_assert(std::size(kFamilies) == static_cast<std::size_t>(IconFamily::Count));

// Needed because 0 is a real icon index.
constexpr int kNoIcon = -1;

// The amount each icon index shows (0 = index not used), and its sign.
struct Amounts {
  const char* sign;
  // Places not written in a row are zero, so shorter rows need no padding.
  int amount[19];
};
// Rows follow IconFamily as kFamilies does, up to AddFood; the gift icon has no amount.
constexpr Amounts kAmounts[] = {
    {"+", {100, 200, 300, 400, 500, 600, 700, 0, 0, 1000, 2000, 0, 0, 5000, 0, 0, 0, 0, 9999}},
    {"-", {100, 0, 0, 0, 500, 0, 0, 0, 0, 1000, 2000, 3000, 4000, 0, 0, 0, 0, 0, 10000}},
    {"+", {1, 0, 0, 0, 0, 10, 20, 30, 40, 0, 100}},
    {"-", {0, 0, 0, 0, 0, 10}},
    {"+", {5, 10, 15, 20, 25, 30, 0, 50, 100, 300}},
};

// A bundle's contents and the icons that announce them. Each icon index must stand for the same
// amount in kAmounts: 1000 coins go with icon 9, 10 gems with icon 5, 100 food with icon 8.
struct GrantRow {
  const char* op;
  const char* forwarder;  // DataManager's operation
  int coins, gems, food;
  int coinIcon, gemIcon, foodIcon;
  bool starter;  // second rod, tank and engine, and a stove and farm level
};
constexpr GrantRow kGrants[] = {
    {"StarterChange", "AddStarterPackage", 1000, 10, 100, 9, 5, 8, true},
    {"DaimondPackage", "AddDiamondPackage", 0, 100, 0, kNoIcon, 10, kNoIcon, false},
    {"Lv3Package", "AddLv3Package", 2000, 20, 50, 10, 6, 7, false},
    {"Lv4Package", "AddLv4Package", 5000, 30, 100, 13, 7, 8, false},
    {"Lv5Package", "AddLv5Package", 9999, 40, 300, 18, 8, 9, false},
};
// Keeps the table as long as kGrantCount, the bound the functions below check before indexing.
static_assert(std::size(kGrants) == kGrantCount);

// One reward: the save counter that earns it, the coins it pays, and the flag and objects that
// record it as collected.
struct Achievement {
  const char* op;
  int DataSaveRecord::*counter;
  int above;  // enabled while the counter is greater than this
  int coins;
  int icon;
  int H::*flag;
  ObjectRef H::*button;
  ObjectRef H::*row;
  ObjectRef H::*mark;
};
// The icon again matches the coins in the first row of kAmounts: 100 is icon 0, 700 is icon 6.
constexpr Achievement kAchievements[] = {
    {"GetFristFish1", &DataSaveRecord::FishCaught, 0, 100, 0, &H::getFishCaught1, &H::FishCaught1Button,
     &H::FishCaught1ButtonObject, &H::FishCaught1CheckPoint},
    {"GetFristFish10", &DataSaveRecord::FishCaught, 9, 200, 1, &H::getFishCaught10, &H::FishCaught10Button,
     &H::FishCaught10ButtonObject, &H::FishCaught10CheckPoint},
    {"GetCookFrist", &DataSaveRecord::CookFristTime, 0, 300, 2, &H::getCookFrist, &H::CookFristButton,
     &H::CookFristButtonObject, &H::CookFristCheckPoint},
    {"GetFirstDive", &DataSaveRecord::FirstDive, 0, 400, 3, &H::getFirstDive, &H::BastCookOneStarButton,
     &H::BastFirstDiveButtonObject, &H::BastFirstDiveCheckPoint},
    {"GetDeliveryFristTime", &DataSaveRecord::DeliveryFristTime, 0, 500, 4, &H::getDeliveryFristTime,
     &H::DeliveryFristTimeButton, &H::DeliveryFristTimeButtonObject, &H::DeliveryFristTimeCheckPoint},
    {"GetHarvestFristTime", &DataSaveRecord::HarvestFristTime, 0, 600, 5, &H::getHarvestFristTime,
     &H::HarvestFristTimeButton, &H::HarvestFristTimeButtonObject, &H::HarvestFristTimeCheckPoint},
    {"GetExchangeFristTime", &DataSaveRecord::ExchangeFristTime, 0, 700, 6, &H::getExchangeFristTime,
     &H::ExchangeFristTimeButton, &H::ExchangeFristTimeButtonObject, &H::ExchangeFristTimeCheckPoint},
};

}  // namespace

// Null means the family is the single GiftIcon, which callers must handle apart.
ObjectList* HomeController::familyObjects(IconFamily f) {
  auto icons = kFamilies[static_cast<int>(f)].icons;
  return icons ? &(this->*icons) : nullptr;
}

// Writes the table's amounts onto the icons, so AddMoney icon 9 reads +1000. Entries of 0 leave
// the scene's text alone.
void HomeController::LabelCounters() {
  for (int f = 0; f < static_cast<int>(std::size(kAmounts)); ++f) {
    // Dereferenced without a check: the families that kAmounts covers all have a list in
    // kFamilies.
    const auto& icons = *familyObjects(static_cast<IconFamily>(f));
    for (int i = 0; i < static_cast<int>(icons.size()) && i < 19; ++i)
      if (kAmounts[f].amount[i] > 0)
        SetText(icons[static_cast<std::size_t>(i)],
                std::string(kAmounts[f].sign) + std::to_string(kAmounts[f].amount[i]));
  }
}

// Shows one icon and leaves it showing; pair it with StartDelay to have it hidden again. For the
// gift family the index is ignored.
void HomeController::ShowCounter(IconFamily f, int index) {
  if (auto* v = familyObjects(f))
    SetActive(at(*v, index), true);
  else
    SetActive(GiftIcon, true);
}

void HomeController::StartDelay(IconFamily f) { StartCoroutine(HideLater(static_cast<int>(f))); }

// Hides the whole family, so icons shown since this routine began go too.
Routine HomeController::HideLater(int family) {
  // Each start waits on its own. An icon shown 0.3 seconds after an earlier 0.5-second routine of
  // its family began is therefore hidden 0.2 seconds later.
  co_await WaitForSeconds{kFamilies[family].seconds};
  if (auto* v = familyObjects(static_cast<IconFamily>(family)))
    for (GameObject* o : *v) SetActive(o, false);
  else
    SetActive(GiftIcon, false);
}

// Ten gems cost a coin more than they sell for: a round trip always loses a
// little, never makes coins from nothing.
constexpr int kGemsCostCoins = 10000;
constexpr int kGemsSellCoins = 9999;
constexpr int kExchangeGems = 10;

// ---- not-enough popup and the coin and gem shop

void HomeController::CheckMoney() {
  SetTextId(CheckMoneyText, "wallet.not_enough");
  SetActive(CheckMoneyUI, true);
  world().events.emit(GameEvent::NotEnough);
}

// Names the shortfall: a price of 2000 with 1500 coins gives n = 500. If nothing is missing any
// more, the plain text is used instead of a zero or negative number.
void HomeController::NotEnough(int price, bool food) {
  const auto& h = world().HomeController;
  // Widened before subtracting, so the difference cannot overflow an int.
  const long long missing = static_cast<long long>(price) - (food ? h.Food : h.Money);
  if (missing > 0)
    SetTextId(CheckMoneyText, food ? "wallet.not_enough_food" : "wallet.not_enough_coins", {NumberArg("n", missing)});
  else
    SetTextId(CheckMoneyText, "wallet.not_enough");
  SetActive(CheckMoneyUI, true);
  world().events.emit(GameEvent::NotEnough);
}

void HomeController::CloseCheckMoney() { SetActive(CheckMoneyUI, false); }

// Replaces the popup with the shop on its first page. openGate(false) is undone by the
// openGate(true) in CloseBuyMoney, so the two must stay paired.
void HomeController::BuyMoney() {
  SetActive(MoneyUI, true);
  SetActive(CheckMoneyUI, false);
  Call("OpenBuyPage1");
  openGate(false);
}

void HomeController::CloseBuyMoney() {
  SetActive(MoneyUI, false);
  openGate(true);
}

// Coins to gems; with fewer than 10000 coins it returns without a popup. Icon 5 reads +10 and icon
// 18 reads -10000, so a changed rate needs changed labels too.
void HomeController::DiamondChange() {
  auto& h = world().HomeController;
  if (h.Money < kGemsCostCoins) return;
  AddTo(h.Money, -kGemsCostCoins);
  AddTo(h.Diamond, kExchangeGems);
  world().events.emit(GameEvent::Purchase);
  ShowCounter(IconFamily::AddGem, 5);
  ShowCounter(IconFamily::DelMoney, 18);
  StartDelay(IconFamily::AddGem);
  StartDelay(IconFamily::DelMoney);
}

// Gems to coins, the reverse of DiamondChange: 10 gems become 9999 coins, shown by the +9999 and
// -10 icons.
void HomeController::GoldChange() {
  auto& h = world().HomeController;
  if (h.Diamond < kExchangeGems) return;
  AddTo(h.Diamond, -kExchangeGems);
  AddTo(h.Money, kGemsSellCoins);
  world().events.emit(GameEvent::CoinsGained);
  ShowCounter(IconFamily::AddMoney, 18);
  ShowCounter(IconFamily::DelGem, 5);
  StartDelay(IconFamily::AddMoney);
  StartDelay(IconFamily::DelGem);
}

void HomeController::MakeMoney() {
  AddTo(world().HomeController.Money, 100);
  world().events.emit(GameEvent::CoinsGained);
}

void HomeController::TestGameMakeAll() {
  auto& h = world().HomeController;
  AddTo(h.Money, 10000);
  AddTo(h.Diamond, 10);
  AddTo(h.Food, 100);
}

// ---- bundles

std::string_view grantName(int bundle) {
  // An index outside the table gives an empty view; otherwise the view points at a string literal,
  // which lives as long as the program.
  return bundle >= 0 && bundle < kGrantCount ? kGrants[bundle].op : std::string_view();
}

// Applies a bundle to the world, with or without the hub. A null home still gets the goods into
// the world but shows no icons, and an unknown bundle changes nothing.
void GrantBundle(World& w, HomeController* home, int bundle) {
  if (bundle < 0 || bundle >= kGrantCount) return;
  const GrantRow& g = kGrants[bundle];
  auto& h = w.HomeController;
  AddTo(h.Money, g.coins);
  AddTo(h.Diamond, g.gems);
  AddTo(h.Food, g.food);
  w.events.emit(GameEvent::RewardCollected);
  if (g.starter) {
    auto& d = w.DataSave;
    d.Rod2 = d.RodChange = d.Tank2 = d.TankChange = d.Engine2 = d.EngineChange = 1;
    // Raises the levels by one rather than setting them, so a stove at level 1 goes to 2, whereas
    // the equipment flags above are simply 1.
    AddTo(d.Stove, 1);
    AddTo(d.Farm, 1);
  }
  if (!home) return;
  const std::pair<IconFamily, int> icons[] = {
      {IconFamily::AddMoney, g.coinIcon}, {IconFamily::AddGem, g.gemIcon}, {IconFamily::AddFood, g.foodIcon}};
  for (auto [family, index] : icons) {
    // A bundle without this currency shows nothing for it, as with the coins and food of
    // DaimondPackage.
    if (index == kNoIcon) continue;
    home->ShowCounter(family, index);
    home->StartDelay(family);
  }
}

void HomeController::Grant(int bundle) { GrantBundle(world(), this, bundle); }

std::string_view grantForwarder(int bundle) {
  return bundle >= 0 && bundle < kGrantCount ? kGrants[bundle].forwarder : std::string_view();
}

// ---- achievements

void HomeController::Collect(int row) {
  const Achievement& a = kAchievements[row];
  AddTo(world().HomeController.Money, a.coins);
  world().events.emit(GameEvent::RewardCollected);
  // The flag is what stops RewardWaiting from counting this row.
  this->*a.flag = 1;
  ShowCounter(IconFamily::AddMoney, a.icon);
  SetActive(this->*a.row, false);
  SetActive(this->*a.mark, true);
  StartDelay(IconFamily::AddMoney);
}

// Earned rewards become collectable; a button is never disabled again here.
void HomeController::refreshAchievements() {
  const DataSaveRecord& d = world().DataSave;
  // The comparison is strict: the ten-fish row has above = 9, so 9 fish are too few and the tenth
  // enables its button.
  for (const Achievement& a : kAchievements)
    if (d.*a.counter > a.above) SetInteractable(this->*a.button, true);
}

// Uses the same threshold as refreshAchievements but also requires the flag to be unset, so a
// reward already collected no longer counts.
bool HomeController::RewardWaiting() const {
  const DataSaveRecord& d = world().DataSave;
  for (const Achievement& a : kAchievements)
    if (d.*a.counter > a.above && this->*a.flag != 1) return true;
  return false;
}

void describeHomeWallet(ClassBuilder<HomeController>& b) {
  using Part = HomeWalletPart;
#define HD_PART_FIELD HD_REGISTER_FIELD
#include "home/home_wallet_fields.inc"
#undef HD_PART_FIELD
  // Operations are registered under the methods' own names here; the loops below take theirs from
  // the tables.
  HD_OPS(b, HomeController, CheckMoney, CloseCheckMoney, BuyMoney, CloseBuyMoney, DiamondChange, GoldChange, MakeMoney,
         TestGameMakeAll)
  for (int i = 0; i < static_cast<int>(IconFamily::Count); ++i)
    b.op(kFamilies[i].delayOp, [i](HomeController& h) { h.StartDelay(static_cast<IconFamily>(i)); });
  for (int i = 0; i < kGrantCount; ++i) b.op(kGrants[i].op, [i](HomeController& h) { h.Grant(i); });
  // The captured row number ties the name to kAchievements, so name and reward move together when
  // rows are reordered.
  for (int i = 0; i < static_cast<int>(std::size(kAchievements)); ++i)
    b.op(kAchievements[i].op, [i](HomeController& h) { h.Collect(i); });
}

}  // namespace hd

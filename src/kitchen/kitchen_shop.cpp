/*
 * Runs the kitchen by looping over constant tables whose rows hold member pointers to counters,
 * flags, timers and scene objects. Describe binds the rows to named operations by index or
 * reference. A purchase takes Money and raises a stock counter or sets the stove. Cook turns stock
 * into a dish and sets a flag, Update advances that dish's timer until its OK button shows, and
 * CloseCook pays the food and clears flag and timer for the next round.
 */
#include "kitchen/kitchen_shop.h"

#include "engine/engine.h"
#include "home/home_controller.h"

namespace hd {

namespace {

// Pantry goods, one unit for 100 each; eggs come without a goods icon.
constexpr int kPantryPrice = 100;
constexpr int kPantryMoneyIcon = 0;
// goodsIcon indexes IconBuygarnish, whose entries 0 to 10 BuyPantry hides again, so a new icon
// beyond 10 needs that range widened too.
struct PantryPurchase {
  const char* op;
  int DataSaveRecord::*counter;
  int goodsIcon;  // -1: none
};
constexpr std::array<PantryPurchase, 12> kPantry = {{
    {"BuyWasabi", &DSR::WasabiNumber, 0},
    {"BuyOil", &DSR::OilNumber, 1},
    {"BuySauce", &DSR::SauceNumber, 2},
    {"BuyFlour", &DSR::FlourNumber, 3},
    {"BuyButter", &DSR::ButterNumber, 4},
    {"BuyPickledCumber", &DSR::PickledcucumberNumber, 5},
    {"BuyMilk", &DSR::MilkNumber, 6},
    {"BuyHoney", &DSR::HoneyNumber, 7},
    {"BuyChiliSauce", &DSR::ChiliSauceNumber, 8},
    {"BuyMayonnaise", &DSR::MayonnaiseNumber, 9},
    {"BuyRice", &DSR::RiceNumber, 10},
    {"BuyEgg", &DSR::EggNumber, -1},
}};

// Stove purchases set the level; the first is free.
struct StovePurchase {
  const char* op;
  int level;
  int price;
  int moneyIcon;  // -1: none
};
// BuyStove takes a position in this table, not a level: index 1 is level 2 at 1000.
constexpr std::array<StovePurchase, 3> kStoves = {{
    {"BuyStoveLv1", 1, 0, -1},
    {"BuyStoveLv2", 2, 1000, 9},
    {"BuyStoveLv3", 3, 2000, 10},
}};

// Rows are filled by position, so the values must keep the field order of StandingOrder.
constexpr std::array<StandingOrder<HKS>, 3> kDeliveries = {{
    {"DeliveryRiceBall",
     {&DSR::RiceBall, nullptr, nullptr},
     100,
     0,
     &HKS::DeliveryOk1,
     &HKS::DelayDelivery1,
     &HKS::RiceBallDeliveryButton,
     &HKS::slider1Delivery,
     &HKS::SliderDelivery1Object,
     &HKS::Delivery1OkButton},
    {"DeliveryRoastedMushroom",
     {&DSR::RoastedMushroom, nullptr, nullptr},
     200,
     1,
     &HKS::DeliveryOk2,
     &HKS::DelayDelivery2,
     &HKS::RoastedMushroomDeliveryButton,
     &HKS::slider2Delivery,
     &HKS::SliderDelivery2Object,
     &HKS::Delivery2OkButton},
    {"DeliverySashimi",
     {&DSR::Sashimi, nullptr, nullptr},
     300,
     2,
     &HKS::DeliveryOk3,
     &HKS::DelayDelivery3,
     &HKS::SashimiDeliveryButton,
     &HKS::slider3Delivery,
     &HKS::SliderDelivery3Object,
     &HKS::Delivery3OkButton},
}};

// Member pointers let one loop in Update copy any counter to its label; two labels may share a
// counter, as OilText and OilstockText do.
struct CounterLabel {
  ObjectRef HomeKitchenshop::*label;
  int DataSaveRecord::*value;
};
// Every kitchen read-out, refreshed each frame before the timers run.
constexpr CounterLabel kLabels[] = {
    {&HKS::PepperText, &DSR::PepperNumber},
    {&HKS::EggplantText, &DSR::EggplantNumber},
    {&HKS::PotatoText, &DSR::PotatoNumber},
    {&HKS::CarrotText, &DSR::CarrotNumber},
    {&HKS::TomatoText, &DSR::TomatoNumber},
    {&HKS::GarlicText, &DSR::GarlicNumber},
    {&HKS::OnionText, &DSR::OnionNumber},
    {&HKS::BroccoliText, &DSR::BroccoliNumber},
    {&HKS::BellpepperText, &DSR::BellpepperNumber},
    {&HKS::MushroomText, &DSR::MushroomNumber},
    {&HKS::BeetrootText, &DSR::BeetrootNumber},
    {&HKS::LettuceText, &DSR::LettuceNumber},
    {&HKS::OilText, &DSR::OilNumber},
    {&HKS::SauceText, &DSR::SauceNumber},
    {&HKS::WasabiText, &DSR::WasabiNumber},
    {&HKS::FlourText, &DSR::FlourNumber},
    {&HKS::ButterText, &DSR::ButterNumber},
    {&HKS::MilkText, &DSR::MilkNumber},
    {&HKS::HoneyText, &DSR::HoneyNumber},
    {&HKS::PickledCucumberText, &DSR::PickledcucumberNumber},
    {&HKS::ChiliSauceText, &DSR::ChiliSauceNumber},
    {&HKS::MayonnaiseText, &DSR::MayonnaiseNumber},
    {&HKS::RiceText, &DSR::RiceNumber},
    {&HKS::EggText, &DSR::EggNumber},
    {&HKS::Fish1Text, &DSR::FishNumber1},
    {&HKS::Fish2Text, &DSR::FishNumber2},
    {&HKS::SeaweedText, &DSR::SeaweedNumber},
    {&HKS::ShrimpText, &DSR::ShrimpNumber},
    {&HKS::SeaUrchinText, &DSR::SeaUrchinNumber},
    {&HKS::ShellfishText, &DSR::ShellfishNumber},
    {&HKS::MusselsText, &DSR::MusselsNumber},
    {&HKS::ScallopText, &DSR::ScallopNumber},
    {&HKS::TentacledSquidText, &DSR::TentacledSquidNumber},
    {&HKS::SquidText, &DSR::SquidNumber},
    {&HKS::CrabText, &DSR::CrabNumber},
    {&HKS::LobsterText, &DSR::LobsterNumber},
    {&HKS::SpawnText, &DSR::SpawnNumber},
    {&HKS::OysterText, &DSR::OysterNumber},
    {&HKS::BananaSquidText, &DSR::BananaSquidNumber},
    {&HKS::OilstockText, &DSR::OilNumber},
    {&HKS::SaucestockText, &DSR::SauceNumber},
    {&HKS::WasabistockText, &DSR::WasabiNumber},
    {&HKS::FlourstockText, &DSR::FlourNumber},
    {&HKS::ButterstockText, &DSR::ButterNumber},
    {&HKS::MilkstockText, &DSR::MilkNumber},
    {&HKS::HoneystockText, &DSR::HoneyNumber},
    {&HKS::ChiliSaucestockText, &DSR::ChiliSauceNumber},
    {&HKS::MayonnaisestockText, &DSR::MayonnaiseNumber},
    {&HKS::PickledCucumberstockText, &DSR::PickledcucumberNumber},
    {&HKS::RiceStockText, &DSR::RiceNumber},
    {&HKS::EggStockText, &DSR::EggNumber},
    {&HKS::RiceBallText, &DSR::RiceBall},
    {&HKS::SashimiText, &DSR::Sashimi},
    {&HKS::RoastedMushroomText, &DSR::RoastedMushroom},
    {&HKS::FriedFishText, &DSR::FriedFish},
    {&HKS::FishOmeletteText, &DSR::FishOmelette},
    {&HKS::SushiText, &DSR::Sushi},
};
constexpr CounterLabel kDeliveryLabels[] = {
    {&HKS::RiceBallDeliveryText, &DSR::RiceBall},
    {&HKS::SashimiDeliveryText, &DSR::Sashimi},
    {&HKS::RoastedMushroomDeliveryText, &DSR::RoastedMushroom},
    {&HKS::FriedFishDeliveryText, &DSR::FriedFish},
    {&HKS::FishOmeletteDeliveryText, &DSR::FishOmelette},
    {&HKS::SushiDeliveryText, &DSR::Sushi},
};

}  // namespace

void HomeKitchenshop::Describe(ClassBuilder<HomeKitchenshop>& b) {
  HD_FIELDS(b, HomeKitchenshop, RiceBall, GrilledMushroom, Sashimi, FriedFish, FishOmelette, Sushi, DelayRiceball,
            DelayGrilledMushroom, DelaySashimi, DelayFriedFish, DelayFishOmelette, DelaySushi, DeliveryOk1, DeliveryOk2,
            DeliveryOk3, DelayDelivery1, DelayDelivery2, DelayDelivery3, LoadCheckMoney)
#define HD_REGISTER(n) b.field(#n, &HomeKitchenshop::n);
  HD_KITCHEN_OBJECTS(HD_REGISTER)
  HD_KITCHEN_ARRAYS(HD_REGISTER)
#undef HD_REGISTER
  for (std::size_t i = 0; i < kPantry.size(); ++i) b.op(kPantry[i].op, [i](HomeKitchenshop& k) { k.BuyPantry(i); });
  // The index is captured by value, since the loop variable is gone by the time the operation
  // runs.
  for (std::size_t i = 0; i < kStoves.size(); ++i) b.op(kStoves[i].op, [i](HomeKitchenshop& k) { k.BuyStove(i); });
  for (std::size_t i = 0; i < kRecipes.size(); ++i) {
    b.op(kRecipes[i].cookOp, [i](HomeKitchenshop& k) { k.Cook(i); });
    b.op(kRecipes[i].closeOp, [i](HomeKitchenshop& k) { k.CloseCook(i); });
  }
  // Here the capture refers to the table row itself, not to a loop copy, and the table lives as
  // long as the program, so it stays valid after Describe returns.
  for (const auto& o : kDeliveries)
    b.op(o.op, [&o](HomeKitchenshop& k) { StartOrder(k, o, &DataSaveRecord::DeliveryFristTime); });
  HD_OPS(b, HomeKitchenshop, CookOk)
}

void HomeKitchenshop::Start() {
  StopAllCoroutines();
  // The slider maximum equals the full duration, so Update can hand over the timer's seconds
  // unscaled.
  for (const Recipe& r : kRecipes) SetSliderMax(this->*r.slider, kOrderSeconds);
  for (const auto& o : kDeliveries) SetSliderMax(this->*o.slider, kOrderSeconds);
}

void HomeKitchenshop::Update() {
  const DataSaveRecord& d = world().DataSave;
  numbers_.begin();
  for (const auto& l : kLabels) numbers_.set(this->*l.label, d.*l.value);

  for (const Recipe& r : kRecipes) {
    if (!(this->*r.cooking)) continue;
    float& t = this->*r.timer;
    if (t < kOrderSeconds) {
      t += engine().deltaTime();
      if (GameObject* s = this->*r.slider; s && s->slider) s->slider->setValue(t);
      // Sent once per round: the timer has just crossed kOrderSeconds, and from the next frame on
      // the other branch runs.
      if (t >= kOrderSeconds) world().events.emit(GameEvent::CookingDone);
    } else {
      // Repeated every frame until CloseCook clears the flag; the OK button therefore appears one
      // frame after the event.
      SetActive(this->*r.sliderObject, false);
      SetActive(this->*r.okButton, true);
      SetActive(this->*r.effect, true);
    }
  }

  for (const auto& l : kDeliveryLabels) numbers_.set(this->*l.label, d.*l.value);
  for (const auto& o : kDeliveries) StepOrder(*this, o, IconDeliveryScore, IconDeliveryMoney);
  for (const auto& o : kDeliveries) EnableOrderButton(*this, o);

  // Any stove level from 1 up allows cooking; each recipe then needs its own ingredients, checked
  // afresh every frame so that purchases and cooking show at once.
  const bool stove = d.Stove >= 1;
  for (const Recipe& r : kRecipes) SetInteractable(this->*r.button, stove && r.inStock(d));
}

// Only tests the balance and reports a shortfall; the caller takes the money. A balance equal to
// the price is enough.
bool HomeKitchenshop::Afford(int price) {
  if (world().HomeController.Money >= price) return true;
  if (LoadCheckMoney) LoadCheckMoney->NotEnough(price, false);
  return false;
}

void HomeKitchenshop::BuyPantry(std::size_t i) {
  const PantryPurchase& row = kPantry[i];
  // Must come first: nothing below is undone, so a refused purchase has to leave before money or
  // stock change.
  if (!Afford(kPantryPrice)) return;
  World& w = world();
  AddTo(w.HomeController.Money, -kPantryPrice);
  AddTo(w.DataSave.*row.counter, 1);
  w.events.emit(GameEvent::Purchase);
  ShowIcon(IconDelMoney, kPantryMoneyIcon);
  StartCoroutine(HideLater(0.5, {&IconDelMoney, kPantryMoneyIcon, kPantryMoneyIcon}));
  if (row.goodsIcon < 0) return;
  ShowIcon(IconBuygarnish, row.goodsIcon);
  StartCoroutine(HideLater(0.5, {&IconBuygarnish, 0, 10}));
}

void HomeKitchenshop::BuyStove(std::size_t i) {
  const StovePurchase& row = kStoves[i];
  // A free stove skips the check and is granted whatever the balance.
  if (row.price > 0 && !Afford(row.price)) return;
  World& w = world();
  AddTo(w.HomeController.Money, -row.price);
  w.events.emit(GameEvent::Purchase);
  w.DataSave.Stove = row.level;
  if (row.moneyIcon < 0) return;
  ShowIcon(IconDelMoney, row.moneyIcon);
  StartCoroutine(HideLater(0.5, {&IconDelMoney, row.moneyIcon, row.moneyIcon}));
}

// Takes the ingredients and counts the dish at once, before the timer has run; the food follows in
// CloseCook. Sashimi, for example, lowers FishNumber1 by 2 and WasabiNumber by 1, then raises the
// Sashimi counter by 1.
void HomeKitchenshop::Cook(std::size_t i) {
  const Recipe& r = kRecipes[i];
  DataSaveRecord& d = world().DataSave;
  if (!r.inStock(d)) return;
  SetActive(this->*r.popup, true);
  SetActive(this->*r.sliderObject, true);
  for (const Ingredient& n : r.needs)
    if (n.counter) AddTo(d.*n.counter, -n.amount);
  AddTo(d.*r.dish, 1);
  // From here Update advances the timer, which starts at 0 because CloseCook reset it.
  this->*r.cooking = true;
}

// Switches off what Cook and Update switched on, then pays the dish's food. It does not test the
// flag itself; CookOk does so before calling.
void HomeKitchenshop::CloseCook(std::size_t i) {
  const Recipe& r = kRecipes[i];
  SetActive(this->*r.popup, false);
  SetActive(this->*r.sliderObject, false);
  this->*r.cooking = false;
  // Without this reset the next round would count as finished at once, as the timer would still be
  // at or above kOrderSeconds.
  this->*r.timer = 0;
  SetActive(this->*r.okButton, false);
  SetActive(this->*r.effect, false);
  ShowIcon(IconCook, r.icon);
  StartCoroutine(HideLater(1.0, {&IconCook, 0, 5}));
  AddTo(world().HomeController.Food, r.food);
  ShowIcon(IconAddFood, r.icon);
  StartCoroutine(HideLater(0.5, {&IconAddFood, r.icon, r.icon}));
}

// Several dishes can cook side by side, each with its own flag and timer, so one press may close
// more than one; each adds its own food, such as 5 and 10 for rice ball and mushroom.
void HomeKitchenshop::CookOk() {
  for (std::size_t i : kCookOkOrder)
    if (this->*kRecipes[i].cooking) CloseCook(i);
  world().DataSave.CookFristTime = 1;
}

}  // namespace hd

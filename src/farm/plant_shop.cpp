/*
 * Runs the farm scene from tables: Describe binds each operation name to a table row, and the
 * methods work on that row through member pointers, so no plot or vegetable has its own code.
 * Start readies the numbers and sliders and restores each plot from world().DataSave; Update then
 * redraws labels, sliders and plants from the same record. A planted plot is held in three saved
 * values, the vegetable's flag, the plant number and the day, which Plant sets and Harvest clears
 * together. Start has to come before Plant, because it assigns the vegetable numbers that Plant
 * stores.
 */
#include "farm/plant_shop.h"

#include "engine/engine.h"
#include "home/home_controller.h"

namespace hd {

namespace {

// Ten seed bags, three seeds each.
struct SeedPurchase {
  const char* op;
  int DataSaveRecord::*seed;
  int price;
  // Element of IconDelMoney shown for the price paid: 100 uses 0, 500 uses 4 and 1000 uses 9.
  int moneyIcon;
  // Element of IconSeeds, equal to the row's own index in this table.
  int seedIcon;
};
constexpr int kSeedsPerBag = 3;
// Rows follow the seed icons, not kVegetables: row 1 is carrot here but pepper there, so an index
// into one table must not be used in the other.
constexpr std::array<SeedPurchase, 10> kSeedPurchases = {{
    {"BuyMushroomSeed", &DSR::MushroomSeed, 100, 0, 0},
    {"BuyCarrotSeed", &DSR::CarrotSeed, 500, 4, 1},
    {"BuyPotatoSeed", &DSR::PotatoSeed, 1000, 9, 2},
    {"BuyPepperSeed", &DSR::PepperSeed, 500, 4, 3},
    {"BuyTomatoSeed", &DSR::TomatoSeed, 500, 4, 4},
    {"BuyEggplantSeed", &DSR::EggplantSeed, 1000, 9, 5},
    {"BuyGarlicSeed", &DSR::GarlicSeed, 1000, 9, 6},
    {"BuyOnionSeed", &DSR::OnionSeed, 1000, 9, 7},
    {"BuyBellPepperSeed", &DSR::BellpepperSeed, 1000, 9, 8},
    {"BuyBroccoliseed", &DSR::BroccoliSeed, 500, 4, 9},
}};

// Plot levels: each purchase adds one plot; the first is free.
struct LevelPurchase {
  const char* op;
  int price;
  int moneyIcon;  // -1: none
};
constexpr std::array<LevelPurchase, 3> kLevelPurchases = {{
    {"BuySeedBed", 0, -1},
    {"BuySeedBed1000", 1000, 9},
    {"BuySeedBed2000", 2000, 10},
}};

// Start, Update and Describe all walk these rows. An order that takes only two vegetables fills
// its third stock slot with nullptr.
constexpr std::array<StandingOrder<HPS>, 3> kExchanges = {{
    {"Exchange1",
     {&DSR::PepperNumber, &DSR::MushroomNumber, nullptr},
     100,
     0,
     &HPS::ExchangeOk1,
     &HPS::DelayExchange1,
     &HPS::ButtonExchange1,
     &HPS::slider1Exchange,
     &HPS::SliderExchange1Object,
     &HPS::Exchange1OkButton},
    {"Exchange2",
     {&DSR::CarrotNumber, &DSR::BroccoliNumber, nullptr},
     200,
     1,
     &HPS::ExchangeOk2,
     &HPS::DelayExchange2,
     &HPS::ButtonExchange2,
     &HPS::slider2Exchange,
     &HPS::SliderExchange2Object,
     &HPS::Exchange2OkButton},
    {"Exchange3",
     {&DSR::EggplantNumber, &DSR::TomatoNumber, &DSR::BellpepperNumber},
     300,
     2,
     &HPS::ExchangeOk3,
     &HPS::DelayExchange3,
     &HPS::ButtonExchange3,
     &HPS::slider3Exchange,
     &HPS::SliderExchange3Object,
     &HPS::Exchange3OkButton},
}};

// Pairs a text object with the saved integer it shows, so Update can refresh a whole group in one
// loop.
struct CounterLabel {
  ObjectRef HomePlantShop::*label;
  int DataSaveRecord::*value;
};
// Debug read-outs of nine plant flags (the third row shows the eggplant flags).
constexpr std::array<CounterLabel, 9> kFlagLabels = {{
    {&HPS::PlantMushroom1Text, &DSR::PlantMushroom1},
    {&HPS::PlantMushroom2Text, &DSR::PlantMushroom2},
    {&HPS::PlantMushroom3Text, &DSR::PlantMushroom3},
    {&HPS::PlantPepper1Text, &DSR::PlantPepper1},
    {&HPS::PlantPepper2Text, &DSR::PlantPepper2},
    {&HPS::PlantPepper3Text, &DSR::PlantPepper3},
    {&HPS::PlantPotato1Text, &DSR::PlantEggPlant1},
    {&HPS::PlantPotato2Text, &DSR::PlantEggPlant2},
    {&HPS::PlantPotato3Text, &DSR::PlantEggPlant3},
}};
constexpr std::array<CounterLabel, 7> kExchangeStockLabels = {{
    {&HPS::PepperExchangeStockText, &DSR::PepperNumber},
    {&HPS::EggplantExchangeStockText, &DSR::EggplantNumber},
    {&HPS::MushroomExchangeStockText, &DSR::MushroomNumber},
    {&HPS::TomatoExchangeStockText, &DSR::TomatoNumber},
    {&HPS::CarrotExchangeStockText, &DSR::CarrotNumber},
    {&HPS::BroccoliExchangeStockText, &DSR::BroccoliNumber},
    {&HPS::BellpepperExchangeStockText, &DSR::BellpepperNumber},
}};

}  // namespace

// Lambdas capture the row index by value because the loop variable is gone when the operation
// runs. The exchange rows are captured by reference, which holds because kExchanges has static
// storage.
void HomePlantShop::Describe(ClassBuilder<HomePlantShop>& b) {
  HD_FIELDS(b, HomePlantShop, Mushroom, Pepper, Potato, Carrot, Garlic, Onion, BellPepper, Broccoli, EggPlant, Tomato,
            Farm1, Farm2, Farm3, ExchangeOk1, ExchangeOk2, ExchangeOk3, DelayExchange1, DelayExchange2, DelayExchange3,
            LoadCheckMoney)
#define HD_REGISTER(n) b.field(#n, &HomePlantShop::n);
  HD_PLANT_SHOP_OBJECTS(HD_REGISTER)
  HD_PLANT_SHOP_ARRAYS(HD_REGISTER)
#undef HD_REGISTER
  for (std::size_t p = 0; p < kFarmPlots.size(); ++p) {
    b.op(kFarmPlots[p].clickOp, [p](HomePlantShop& s) { s.ClickButtonFarm(p); });
    b.op(kFarmPlots[p].harvestOp, [p](HomePlantShop& s) { s.Harvest(p); });
  }
  for (std::size_t v = 0; v < kVegetables.size(); ++v)
    b.op(kVegetables[v].plantOp, [v](HomePlantShop& s) { s.Plant(v); });
  for (std::size_t i = 0; i < kSeedPurchases.size(); ++i)
    b.op(kSeedPurchases[i].op, [i](HomePlantShop& s) { s.BuySeed(i); });
  for (std::size_t i = 0; i < kLevelPurchases.size(); ++i)
    b.op(kLevelPurchases[i].op, [i](HomePlantShop& s) { s.BuyLevel(i); });
  for (const auto& o : kExchanges)
    b.op(o.op, [&o](HomePlantShop& s) { StartOrder(s, o, &DataSaveRecord::ExchangeFristTime); });
  HD_OPS(b, HomePlantShop, PopupPlant1Back, ClearPlant1)
}

// Returns an index into kVegetables. With only the garlic flag set on the plot it gives 4; with
// pepper and tomato both set it finds 1, then meets 9 and gives -1.
int FlaggedVegetable(const DataSaveRecord& d, std::size_t plot) {
  int found = -1;
  for (std::size_t v : kFlagOrder) {
    if (d.*kVegetables[v].flags[plot] != 1) continue;
    if (found >= 0) return -1;  // two vegetables on one plot: treated as empty
    found = static_cast<int>(v);
  }
  return found;
}

void HomePlantShop::Start() {
  StopAllCoroutines();
  // Numbers are index + 1, so mushroom is 1 and tomato is 10. Zero stays free to mean an empty
  // plot, and Harvest subtracts the 1 again.
  for (std::size_t v = 0; v < kVegetables.size(); ++v) this->*kVegetables[v].number = static_cast<int>(v) + 1;
  const DataSaveRecord& d = world().DataSave;
  // Each bar's maximum is the growth time of the vegetable on that plot, so the raw day can serve
  // as the slider value in Update.
  for (std::size_t v : kFlagOrder)
    for (std::size_t p = 0; p < kFarmPlots.size(); ++p)
      if (d.*kVegetables[v].flags[p] == 1)
        SetSliderMax(this->*kFarmPlots[p].slider, static_cast<float>(kVegetables[v].growthDays));
  for (const auto& o : kExchanges) SetSliderMax(this->*o.slider, kOrderSeconds);
  ShowDecorations();
  for (std::size_t p = 0; p < kFarmPlots.size(); ++p) RestorePlot(p);
}

// The base stays on at every level from 1 up, while the two upper stages exclude each other: level
// 2 shows base and Lv2, level 3 or more shows base and Lv3.
void HomePlantShop::ShowDecorations() {
  const int level = world().DataSave.Farm;
  SetActive(FarmBase, level >= 1);
  SetActive(FarmBaseLv2, level == 2);
  SetActive(FarmBaseLv3, level >= 3);
}

// Rebuilds the look of one plot from the save: empty, growing or ripe. The flags decide what grows
// there, not the stored plant number.
void HomePlantShop::RestorePlot(std::size_t p) {
  const FarmPlot& plot = kFarmPlots[p];
  DataSaveRecord& d = world().DataSave;
  const int v = FlaggedVegetable(d, p);
  if (v < 0) {
    SetActive(this->*plot.harvestButton, false);
    SetActive(this->*plot.plantButton, true);
    SetActive(this->*plot.delayBar, false);
    return;
  }
  const Vegetable& veg = kVegetables[static_cast<std::size_t>(v)];
  // A reference, so the cap below is written back to the save: a carrot (5 days) stored at day 8
  // becomes day 5 and counts as ripe.
  int& day = d.*plot.day;
  if (day >= veg.growthDays) day = veg.growthDays;
  // A flagged plot whose day is still below 1 keeps the look its objects already have.
  if (day < 1) return;
  SetActive(this->*veg.objects[p], true);
  if (day < veg.growthDays) {
    SetActive(this->*plot.delayBar, true);
    SetActive(this->*plot.plantButton, false);
  } else {
    SetActive(this->*plot.perfect, true);
    SetActive(this->*plot.harvestButton, true);
    SetActive(this->*plot.delayBar, false);
  }
}

void HomePlantShop::Update() {
  World& w = world();
  DataSaveRecord& d = w.DataSave;
  numbers_.begin();
  for (const Vegetable& veg : kVegetables)
    for (auto label : veg.seedLabels) numbers_.set(this->*label, d.*veg.seed);
  for (const FarmPlot& plot : kFarmPlots) {
    numbers_.set(this->*plot.plantText, d.*plot.plant);
    numbers_.set(this->*plot.dayText, d.*plot.day);
    // Skips a plot whose slider object is unset or carries no slider component.
    if (GameObject* s = this->*plot.slider; s && s->slider) s->slider->setValue(static_cast<float>(d.*plot.day));
  }
  for (const auto& l : kFlagLabels) numbers_.set(this->*l.label, d.*l.value);

  for (const auto& l : kExchangeStockLabels) numbers_.set(this->*l.label, d.*l.value);
  for (const auto& o : kExchanges) EnableOrderButton(*this, o);
  for (const auto& o : kExchanges) StepOrder(*this, o, IconExchangeScore, IconExchangeMoney);

  // ShowDecorations runs only from Start, so this makes the base appear once a first level is
  // bought during the scene.
  if (d.Farm > 0) SetActive(FarmBase, true);
  for (std::size_t v : kFlagOrder) {
    const Vegetable& veg = kVegetables[v];
    for (std::size_t p = 0; p < kFarmPlots.size(); ++p) {
      if (d.*veg.flags[p] != 1) continue;
      // The cap works on the saved day itself, so a plant left past its growth time stays at
      // exactly that day until it is harvested.
      int& day = d.*kFarmPlots[p].day;
      if (day >= veg.growthDays) {
        day = veg.growthDays;
        // Mark is a single object shared by the three plots. A plot that is still growing leaves
        // it as it is.
        SetActive(Mark, true);
      }
      if (day >= 1) {
        SetActive(this->*veg.objects[p], true);
      } else {
        SetActive(this->*veg.objects[p], false);
        SetActive(Mark, false);
      }
    }
  }
}

void HomePlantShop::ClickButtonFarm(std::size_t p) {
  this->*kFarmPlots[p].pending = true;
  SetActive(PopupPlant1, true);
}

// Takes one seed and starts growth on a pending plot. With no pending plot or no seed it returns
// before changing anything, so the popup and the pending choice stay.
void HomePlantShop::Plant(std::size_t v) {
  // The lowest pending plot takes the seed, whichever button opened the popup.
  std::size_t p = 0;
  while (p < kFarmPlots.size() && !(this->*kFarmPlots[p].pending)) ++p;
  if (p == kFarmPlots.size()) return;
  const Vegetable& veg = kVegetables[v];
  const FarmPlot& plot = kFarmPlots[p];
  DataSaveRecord& d = world().DataSave;
  if (d.*veg.seed <= 0) return;
  AddTo(d.*veg.seed, -1);
  // The number and the flag set further down describe the same plant for different readers:
  // Harvest goes by the number, RestorePlot and Update by the flag. Writing only one would make
  // them disagree.
  d.*plot.plant = this->*veg.number;
  // Growth counts from 1, since Update hides the plant of a flagged plot whose day is below 1.
  d.*plot.day = 1;
  SetActive(this->*veg.objects[p], true);
  SetActive(this->*plot.delayBar, true);
  SetActive(this->*plot.plantButton, false);
  SetActive(PopupPlant1, false);
  // The bar is scaled to this vegetable now, not only at the next scene start.
  SetSliderMax(this->*plot.slider, static_cast<float>(veg.growthDays));
  d.*veg.flags[p] = 1;
  this->*plot.pending = false;
}

// Moves the crop into stock and empties the plot. The day is not tested here; RestorePlot offers
// the harvest button only at full growth.
void HomePlantShop::Harvest(std::size_t p) {
  const FarmPlot& plot = kFarmPlots[p];
  DataSaveRecord& d = world().DataSave;
  const int number = d.*plot.plant;
  // Number 0 is an empty plot. The range test also keeps number - 1 inside kVegetables; such a
  // call still counts in HarvestFristTime.
  if (number < 1 || number > static_cast<int>(kVegetables.size())) {
    AddTo(d.HarvestFristTime, 1);
    return;
  }
  const std::size_t v = static_cast<std::size_t>(number - 1);
  const Vegetable& veg = kVegetables[v];
  // Yield depends on the plot too: eggplant has number 9, so index 8, and gives 4 on the first
  // plot but 2 on the second.
  AddTo(d.*veg.stock, veg.yield[p]);
  d.*plot.day = 0;
  world().events.emit(GameEvent::Harvest);
  SetActive(this->*plot.perfect, false);
  SetActive(this->*veg.objects[p], false);
  SetActive(this->*plot.delayBar, false);
  SetActive(this->*plot.plantButton, true);
  SetActive(this->*plot.harvestButton, false);
  d.*veg.flags[p] = 0;
  d.*plot.plant = 0;
  // Refers to the member list, not a local copy, so the pointer given to the delayed hide stays
  // valid after this method returns.
  const ObjectList& icons = this->*plot.icons;
  ShowIcon(icons, static_cast<int>(v));
  SetActive(Mark, false);
  StartCoroutine(HideLater(1.0, {&icons, 0, 9}));
  AddTo(d.HarvestFristTime, 1);
}

// Only tests the money and reports a shortfall; the caller makes the deduction. Having exactly the
// price is enough.
bool HomePlantShop::Afford(int price) {
  if (world().HomeController.Money >= price) return true;
  if (LoadCheckMoney) LoadCheckMoney->NotEnough(price, false);
  return false;
}

// Buying carrot (row 1) with 500 money leaves 0, adds 3 seeds, and briefly shows money icon 4 and
// seed icon 1.
void HomePlantShop::BuySeed(std::size_t i) {
  const SeedPurchase& row = kSeedPurchases[i];
  if (!Afford(row.price)) return;
  World& w = world();
  AddTo(w.HomeController.Money, -row.price);
  AddTo(w.DataSave.*row.seed, kSeedsPerBag);
  w.events.emit(GameEvent::Purchase);
  ShowIcon(IconDelMoney, row.moneyIcon);
  StartCoroutine(HideLater(0.5, {&IconDelMoney, row.moneyIcon, row.moneyIcon}));
  ShowIcon(IconSeeds, row.seedIcon);
  StartCoroutine(HideLater(0.5, {&IconSeeds, 0, 9}));
}

// Farm rises by one whichever row is bought; the row settles only the price and the icon.
void HomePlantShop::BuyLevel(std::size_t i) {
  const LevelPurchase& row = kLevelPurchases[i];
  // The free row skips the money test, so it goes through whatever the balance is.
  if (row.price > 0 && !Afford(row.price)) return;
  World& w = world();
  AddTo(w.HomeController.Money, -row.price);
  AddTo(w.DataSave.Farm, 1);
  w.events.emit(GameEvent::Purchase);
  // A free level has no money icon to show, and the level and event are already done by now.
  if (row.moneyIcon < 0) return;
  ShowIcon(IconDelMoney, row.moneyIcon);
  StartCoroutine(HideLater(0.5, {&IconDelMoney, row.moneyIcon, row.moneyIcon}));
}

void HomePlantShop::PopupPlant1Back() { SetActive(PopupPlant1, false); }

// Clears the 30 flags, ten vegetables on three plots. Days and plant numbers are left alone; the
// next RestorePlot treats the plots as empty because it reads the flags.
void HomePlantShop::ClearPlant1() {
  for (const Vegetable& veg : kVegetables)
    for (auto f : veg.flags) world().DataSave.*f = 0;
}

}  // namespace hd

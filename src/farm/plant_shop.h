/*
 * Declares the farm controller and the tables that describe its plots and vegetables. Two macro
 * lists name the scene objects once, and are expanded here to declare the members and again in
 * Describe to register them under the same names. The tables come after the class because their
 * rows hold pointers to its members and to DataSaveRecord fields. A plot index picks a row of
 * kFarmPlots and also an element of the per-plot arrays inside each Vegetable, so code combines
 * the two tables to reach one plant on one plot.
 */
#pragma once
// The farm: three plots where ten vegetables grow over day advances, the
// harvest, the seed shop with the plot levels, and the vegetable exchange
// orders. The planting state is world state; this controller only shows it
// and changes it through its operations.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/controller.h"
#include "engine/shown_text.h"
#include "home/shop_common.h"
#include "state/world.h"

namespace hd {

// Used here only as the type of a Ref, so the declaration is enough; plant_shop.cpp includes the
// full class to call it.
class HomeController;

// Scene objects the controller drives, each taken by its own name.
#define HD_PLANT_SHOP_OBJECTS(X)                                                                                       \
  X(PlantButton1)                                                                                                      \
  X(PlantButton2) X(PlantButton3) X(HarvestButton1) X(HarvestButton2) X(HarvestButton3) X(DelayBar1) X(DelayBar2) X(   \
      DelayBar3) X(PerfectPlantUI1) X(PerfectPlantUI2) X(PerfectPlantUI3) X(sliderFarm1) X(sliderFarm2) X(sliderFarm3) \
      X(Farm1DayText) X(Farm2DayText) X(Farm3DayText) X(Farm1PlantText) X(Farm2PlantText) X(Farm3PlantText) X(Mark) X( \
          PopupPlant1) X(FarmBase) X(FarmBaseLv2) X(FarmBaseLv3) X(MushroomObjectUI1) X(MushroomObjectUI2)             \
          X(MushroomObjectUI3) X(PepperObjectUI1) X(PepperObjectUI2) X(PepperObjectUI3) X(PotatoObjectUI1) X(          \
              PotatoObjectUI2) X(PotatoObjectUI3) X(CarrotObjectUI1) X(CarrotObjectUI2) X(CarrotObjectUI3)             \
              X(GarlicObjectUI1) X(GarlicObjectUI2) X(GarlicObjectUI3) X(OnionObjectUI1) X(OnionObjectUI2) X(          \
                  OnionObjectUI3) X(BellPepperObjectUI1) X(BellPepperObjectUI2) X(BellPepperObjectUI3)                 \
                  X(BroccoliObjectUI1) X(BroccoliObjectUI2) X(BroccoliObjectUI3) X(EggPlantObjectUI1) X(               \
                      EggPlantObjectUI2) X(EggPlantObjectUI3) X(TomatoObjectUI1) X(TomatoObjectUI2) X(TomatoObjectUI3) \
                      X(PepperSeedText) X(EggplantSeedText) X(MushroomSeed1Text) X(TomatoSeedText) X(                  \
                          PotatoSeedText) X(CarrotSeedText) X(GarlicSeedText) X(OnionSeedText) X(BroccoliSeedText)     \
                          X(BellpepperSeedText) X(PepperSeedStockText) X(EggplantSeedStockText) X(                     \
                              MushroomSeedStockText) X(TomatoSeedStockText) X(PotatoSeedStockText)                     \
                              X(CarrotSeedStockText) X(GarlicSeedStockText) X(OnionSeedStockText) X(                   \
                                  BroccoliSeedStockText) X(BellpepperSeedStockText) X(PepperSeedInfoText)              \
                                  X(EggplantSeedInfoText) X(MushroomSeedInfoText) X(TomatoSeedInfoText) X(             \
                                      PotatoSeedInfoText) X(CarrotSeedInfoText) X(GarlicSeedInfoText)                  \
                                      X(OnionSeedInfoText) X(BroccoliSeedInfoText) X(BellpepperSeedInfoText) X(        \
                                          PlantMushroom1Text) X(PlantMushroom2Text)                                    \
                                          X(PlantMushroom3Text) X(PlantPepper1Text) X(PlantPepper2Text) X(             \
                                              PlantPepper3Text) X(PlantPotato1Text)                                    \
                                              X(                                                                       \
                                                  PlantPotato2Text) X(PlantPotato3Text)                                \
                                                  X(ButtonExchange1) X(ButtonExchange2) X(ButtonExchange3)             \
                                                      X(slider1Exchange) X(slider2Exchange) X(slider3Exchange) X(      \
                                                          SliderExchange1Object) X(SliderExchange2Object)              \
                                                          X(SliderExchange3Object) X(Exchange1OkButton) X(             \
                                                              Exchange2OkButton) X(Exchange3OkButton)                  \
                                                              X(PepperExchangeStockText) X(EggplantExchangeStockText)  \
                                                                  X(MushroomExchangeStockText)                         \
                                                                      X(TomatoExchangeStockText)                       \
                                                                          X(CarrotExchangeStockText)                   \
                                                                              X(BroccoliExchangeStockText)             \
                                                                                  X(BellpepperExchangeStockText)

// Names in this list become ObjectList members, while those in the list above become single
// ObjectRef members. Positions matter: the IconFarm lists are indexed by vegetable index 0..9,
// IconSeeds by the seed row's icon, and IconDelMoney up to 10.
#define HD_PLANT_SHOP_ARRAYS(X) \
  X(IconFarm1) X(IconFarm2) X(IconFarm3) X(IconDelMoney) X(IconSeeds) X(IconExchangeScore) X(IconExchangeMoney)

// Seeds, days, flags, stocks and the farm level live in the world's save record. What the class
// keeps itself is the pending choices, the exchange state and the references to scene objects.
class HomePlantShop : public ControllerOf<HomePlantShop> {
 public:
  static constexpr const char* kClassName = "HomePlantShop";
  static void Describe(ClassBuilder<HomePlantShop>& b);

  // Vegetable numbers, set on scene start (the plot code of Farm1Plant..Farm3Plant).
  int Mushroom = 0, Pepper = 0, Potato = 0, Carrot = 0, Garlic = 0, Onion = 0, BellPepper = 0, Broccoli = 0,
      EggPlant = 0, Tomato = 0;
  // The pending plot choice: set by a plot's plant button, cleared by planting there.
  bool Farm1 = false, Farm2 = false, Farm3 = false;
  // State of the three exchange orders. The shared order functions reach it through the member
  // pointers in kExchanges, so a new order needs its own set of members and a table row.
  bool ExchangeOk1 = false, ExchangeOk2 = false, ExchangeOk3 = false;
  // One delay per order, held in this controller and not in the save record. Start gives each
  // order's slider kOrderSeconds as its maximum.
  float DelayExchange1 = 0, DelayExchange2 = 0, DelayExchange3 = 0;
  // May be empty: Afford then still refuses the purchase but shows no shortage message.
  Ref<HomeController> LoadCheckMoney;

// Expanding the same lists that Describe registers keeps the declared and registered names equal;
// adding a name to a list covers both.
#define HD_DECLARE_OBJECT(n) ObjectRef n;
#define HD_DECLARE_ARRAY(n) ObjectList n;
  HD_PLANT_SHOP_OBJECTS(HD_DECLARE_OBJECT)
  HD_PLANT_SHOP_ARRAYS(HD_DECLARE_ARRAY)
#undef HD_DECLARE_OBJECT
#undef HD_DECLARE_ARRAY

  void Start() override;
  void Update() override;

  // Only records the choice and opens the popup; planting happens when a vegetable is then picked
  // through Plant.
  void ClickButtonFarm(std::size_t plot);  // plot 0..2
  // Needs a plot marked by ClickButtonFarm and at least one seed of this vegetable, otherwise
  // nothing changes.
  void Plant(std::size_t vegetable);       // index in kVegetables
  // The crop is found from the plot's stored plant number, so the caller passes only the plot,
  // 0..2.
  void Harvest(std::size_t plot);
  // Row of kSeedPurchases, 0..9, used without a bounds check. It is not a vegetable index, as that
  // table has another order.
  void BuySeed(std::size_t row);
  // Row of kLevelPurchases, 0..2, used without a bounds check.
  void BuyLevel(std::size_t row);
  void PopupPlant1Back();
  // Resets the flags of every vegetable on all three plots, despite the 1 in its name.
  void ClearPlant1();

 private:
  // Called by Start for each plot once the slider ranges are set. It may lower a saved day to the
  // vegetable's growth time.
  void RestorePlot(std::size_t plot);
  void ShowDecorations();
  // True when the money covers the price. Nothing is deducted, so a caller must take the price
  // itself.
  bool Afford(int price);
  // Serves all the number labels of the controller; Update calls begin() once and then sets each
  // label.
  NumberLabels numbers_;
};

// One plot: its world counters, its pending flag and its objects.
struct FarmPlot {
  // Describe registers the operations under exactly these strings, so their spelling, as in
  // HarvestProdect1, is part of the interface.
  const char* clickOp;
  const char* harvestOp;
  // Growth day: 0 after a harvest, 1 on planting, and held at the vegetable's growthDays once
  // ripe.
  int DataSaveRecord::*day;
  // Vegetable number 1..10, or 0 for an empty plot. Subtract 1 before using it as an index.
  int DataSaveRecord::*plant;
  // Plant searches these flags from plot 0 upwards and clears only the one it uses.
  bool HomePlantShop::*pending;
  // Shown while the plot is empty and hidden as soon as something is planted.
  ObjectRef HomePlantShop::*plantButton;
  // RestorePlot shows it at full growth; harvesting hides it again.
  ObjectRef HomePlantShop::*harvestButton;
  // Visible while the plant is growing, hidden on an empty or ripe plot when the scene is
  // restored.
  ObjectRef HomePlantShop::*delayBar;
  // Goes with the harvest button: shown for a ripe plot, hidden by the harvest.
  ObjectRef HomePlantShop::*perfect;
  // Its value is the plot's day and its maximum the growth time, so a pepper at day 7 of 7 fills
  // the bar.
  ObjectRef HomePlantShop::*slider;
  ObjectRef HomePlantShop::*dayText;
  ObjectRef HomePlantShop::*plantText;
  // The harvested vegetable's icon is shown from this list for a moment, picked by vegetable
  // index.
  ObjectList HomePlantShop::*icons;
};

// Row order is fixed by the data around it: row p belongs with element p of flags, objects and
// yield in every Vegetable, so swapping rows here alone would mix up the plots.
inline constexpr std::array<FarmPlot, 3> kFarmPlots = {{
    {"ClickButtonFarm1", "HarvestProdect1", &DataSaveRecord::Farm1Day, &DataSaveRecord::Farm1Plant,
     &HomePlantShop::Farm1, &HomePlantShop::PlantButton1, &HomePlantShop::HarvestButton1, &HomePlantShop::DelayBar1,
     &HomePlantShop::PerfectPlantUI1, &HomePlantShop::sliderFarm1, &HomePlantShop::Farm1DayText,
     &HomePlantShop::Farm1PlantText, &HomePlantShop::IconFarm1},
    {"ClickButtonFarm2", "HarvestProdect2", &DataSaveRecord::Farm2Day, &DataSaveRecord::Farm2Plant,
     &HomePlantShop::Farm2, &HomePlantShop::PlantButton2, &HomePlantShop::HarvestButton2, &HomePlantShop::DelayBar2,
     &HomePlantShop::PerfectPlantUI2, &HomePlantShop::sliderFarm2, &HomePlantShop::Farm2DayText,
     &HomePlantShop::Farm2PlantText, &HomePlantShop::IconFarm2},
    {"ClickButtonFarm3", "HarvestProdect3", &DataSaveRecord::Farm3Day, &DataSaveRecord::Farm3Plant,
     &HomePlantShop::Farm3, &HomePlantShop::PlantButton3, &HomePlantShop::HarvestButton3, &HomePlantShop::DelayBar3,
     &HomePlantShop::PerfectPlantUI3, &HomePlantShop::sliderFarm3, &HomePlantShop::Farm3DayText,
     &HomePlantShop::Farm3PlantText, &HomePlantShop::IconFarm3},
}};

// The ten vegetables in number order (number = index + 1, harvest icon = index).
struct Vegetable {
  const char* name;
  // Points to the controller's field holding this vegetable's number. The field is 0 until Start
  // fills it.
  int HomePlantShop::*number;
  // Seeds in hand: a purchase adds to this counter and planting takes one away.
  int DataSaveRecord::*seed;
  // Element p is 1 while this vegetable grows on plot p. A plot should have at most one vegetable
  // flagged, since FlaggedVegetable reports -1 when it finds two.
  std::array<int DataSaveRecord::*, 3> flags;
  // The plant's picture on each plot, shown from day 1 and hidden on harvest.
  std::array<ObjectRef HomePlantShop::*, 3> objects;
  // The day at which the plant is ripe. Counting starts at 1, so a value of 5 is reached once the
  // day has risen by 4.
  int growthDays;
  // Harvested amount in store; the exchange orders name the same counters.
  int DataSaveRecord::*stock;
  // Units added to stock by one harvest on that plot: bell pepper gives 2, 4 and 2.
  std::array<int, 3> yield;  // per plot
  const char* plantOp;
  std::array<const char*, 3> growthClass;
  // All three texts show the same seed counter.
  std::array<ObjectRef HomePlantShop::*, 3> seedLabels;  // seed text, stock text, info text
};

using HPS = HomePlantShop;
using DSR = DataSaveRecord;
// The order is part of the saved data, because a plot stores index + 1. Garlic is index 4, so a
// save holds 5 for it; moving a row would turn plants in existing saves into other vegetables. A
// new vegetable also needs an entry in kFlagOrder and icons at its index, and the hides that cover
// 0..9 would have to reach it.
inline constexpr std::array<Vegetable, 10> kVegetables = {{
    {"Mushroom",
     &HPS::Mushroom,
     &DSR::MushroomSeed,
     {&DSR::PlantMushroom1, &DSR::PlantMushroom2, &DSR::PlantMushroom3},
     {&HPS::MushroomObjectUI1, &HPS::MushroomObjectUI2, &HPS::MushroomObjectUI3},
     5,
     &DSR::MushroomNumber,
     {3, 3, 3},
     "PlantMushroomSeed1",
     {"MushroomScript", "MushroomScript2", "MushroomScript3"},
     {&HPS::MushroomSeed1Text, &HPS::MushroomSeedStockText, &HPS::MushroomSeedInfoText}},
    {"Pepper",
     &HPS::Pepper,
     &DSR::PepperSeed,
     {&DSR::PlantPepper1, &DSR::PlantPepper2, &DSR::PlantPepper3},
     {&HPS::PepperObjectUI1, &HPS::PepperObjectUI2, &HPS::PepperObjectUI3},
     7,
     &DSR::PepperNumber,
     {4, 4, 4},
     "PlantPepperSeed",
     {"PepperScript", "PepperScript2", "PepperScript3"},
     {&HPS::PepperSeedText, &HPS::PepperSeedStockText, &HPS::PepperSeedInfoText}},
    {"Potato",
     &HPS::Potato,
     &DSR::PotatoSeed,
     {&DSR::PlantPotato1, &DSR::PlantPotato2, &DSR::PlantPotato3},
     {&HPS::PotatoObjectUI1, &HPS::PotatoObjectUI2, &HPS::PotatoObjectUI3},
     10,
     &DSR::PotatoNumber,
     {4, 4, 4},
     "PlantPotatoSeed",
     {"PopatoScript", "PotatoScript2", "PotatoScript3"},
     {&HPS::PotatoSeedText, &HPS::PotatoSeedStockText, &HPS::PotatoSeedInfoText}},
    {"Carrot",
     &HPS::Carrot,
     &DSR::CarrotSeed,
     {&DSR::PlantCarrot1, &DSR::PlantCarrot2, &DSR::PlantCarrot3},
     {&HPS::CarrotObjectUI1, &HPS::CarrotObjectUI2, &HPS::CarrotObjectUI3},
     5,
     &DSR::CarrotNumber,
     {2, 2, 2},
     "PlantCarrotSeed",
     {"Carrot1Script", "Carrot2Script", "Carrot3Script"},
     {&HPS::CarrotSeedText, &HPS::CarrotSeedStockText, &HPS::CarrotSeedInfoText}},
    {"Garlic",
     &HPS::Garlic,
     &DSR::GarlicSeed,
     {&DSR::PlantGarlic1, &DSR::PlantGarlic2, &DSR::PlantGarlic3},
     {&HPS::GarlicObjectUI1, &HPS::GarlicObjectUI2, &HPS::GarlicObjectUI3},
     7,
     &DSR::GarlicNumber,
     {3, 3, 3},
     "PlantGarlicSeed",
     {"GarlicScript1", "GarlicScript2", "GarlicScript3"},
     {&HPS::GarlicSeedText, &HPS::GarlicSeedStockText, &HPS::GarlicSeedInfoText}},
    {"Onion",
     &HPS::Onion,
     &DSR::OnionSeed,
     {&DSR::PlantOnion1, &DSR::PlantOnion2, &DSR::PlantOnion3},
     {&HPS::OnionObjectUI1, &HPS::OnionObjectUI2, &HPS::OnionObjectUI3},
     7,
     &DSR::OnionNumber,
     {2, 2, 2},
     "PlantOnionSeed",
     {"Onion1Script", "Onion2Script", "Onion3Script"},
     {&HPS::OnionSeedText, &HPS::OnionSeedStockText, &HPS::OnionSeedInfoText}},
    {"BellPepper",
     &HPS::BellPepper,
     &DSR::BellpepperSeed,
     {&DSR::PlantBellPepper1, &DSR::PlantBellPepper2, &DSR::PlantBellPepper3},
     {&HPS::BellPepperObjectUI1, &HPS::BellPepperObjectUI2, &HPS::BellPepperObjectUI3},
     7,
     &DSR::BellpepperNumber,
     {2, 4, 2},
     "PlantBellPepperSeed",
     {"BellPepperScript", "BellPepperScript2", "BellPepperScript3"},
     {&HPS::BellpepperSeedText, &HPS::BellpepperSeedStockText, &HPS::BellpepperSeedInfoText}},
    {"Broccoli",
     &HPS::Broccoli,
     &DSR::BroccoliSeed,
     {&DSR::PlantBroccoli1, &DSR::PlantBroccoli2, &DSR::PlantBroccoli3},
     {&HPS::BroccoliObjectUI1, &HPS::BroccoliObjectUI2, &HPS::BroccoliObjectUI3},
     5,
     &DSR::BroccoliNumber,
     {2, 2, 2},
     "PlantBroccoliSeed",
     {"BroccoliScript1", "BroccoliScript2", "BroccoliScript3"},
     {&HPS::BroccoliSeedText, &HPS::BroccoliSeedStockText, &HPS::BroccoliSeedInfoText}},
    {"EggPlant",
     &HPS::EggPlant,
     &DSR::EggplantSeed,
     {&DSR::PlantEggPlant1, &DSR::PlantEggPlant2, &DSR::PlantEggPlant3},
     {&HPS::EggPlantObjectUI1, &HPS::EggPlantObjectUI2, &HPS::EggPlantObjectUI3},
     7,
     &DSR::EggplantNumber,
     {4, 2, 4},
     "PlantEggPlantSeed",
     {"EggPlantScript1", "EggPlantScript2", "EggPlantScript3"},
     {&HPS::EggplantSeedText, &HPS::EggplantSeedStockText, &HPS::EggplantSeedInfoText}},
    {"Tomato",
     &HPS::Tomato,
     &DSR::TomatoSeed,
     {&DSR::PlantTomato1, &DSR::PlantTomato2, &DSR::PlantTomato3},
     {&HPS::TomatoObjectUI1, &HPS::TomatoObjectUI2, &HPS::TomatoObjectUI3},
     7,
     &DSR::TomatoNumber,
     {3, 3, 4},
     "PlantTomatoSeed",
     {"TomatoScript1", "TomatoScript2", "TomatoScript3"},
     {&HPS::TomatoSeedText, &HPS::TomatoSeedStockText, &HPS::TomatoSeedInfoText}},
}};

// The order in which the plant flags are walked (eggplant before broccoli,
// unlike the numbering); with inconsistent flags the last one wins.
inline constexpr std::array<std::size_t, 10> kFlagOrder = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9};

// Which vegetable plot `plot` holds: the only flagged one, or none (-1).
int FlaggedVegetable(const DataSaveRecord& d, std::size_t plot);

}  // namespace hd

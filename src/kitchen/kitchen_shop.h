/*
 * Declares the kitchen controller together with the recipe table that drives it. Two list macros
 * name the scene objects once; they are expanded into members here and into registered fields in
 * Describe. Each Recipe ties world counters to the controller's own flag, timer and objects
 * through member pointers, so that one loop or method serves all six dishes. A recipe's position
 * in kRecipes is its handle for Cook, CloseCook and kCookOkOrder.
 */
#pragma once
// The kitchen: stove levels and the pantry shop, cooking six dishes into
// food, and the food delivery orders. Dish stock is world state; the cooking
// and delivery progress lives in this controller and ends with the scene.
#include <array>
#include <cstddef>
#include <vector>

#include "engine/controller.h"
#include "engine/shown_text.h"
#include "home/shop_common.h"
#include "state/world.h"

namespace hd {

class HomeController;

// Each name becomes both a member and, through #n, the text it is registered under, so a rename
// here changes the registered name as well. kRecipes and the label tables use the same spellings,
// RoastedMushroomlButton included. Every line but the last needs its backslash.
#define HD_KITCHEN_OBJECTS(X)                                                                                          \
  X(sliderRiceball)                                                                                                    \
  X(sliderGrilledMushroom) X(sliderSashimi) X(sliderFriedFish) X(sliderFishOmelette) X(sliderSushi) X(RiceBallCookUI)  \
      X(GrilledMushroomCookUI) X(SashimiCookUI) X(FriedFishCookUI) X(FishOmeletteCookUI) X(SushiCookUI) X(             \
          SliderRiceBallObject) X(SliderGrilledMushroomObject) X(SliderSashimiObject) X(SliderFriedFishObject)         \
          X(SliderFishOmeletteObject) X(SliderSushiObject) X(RiceBallOkButton) X(GrilledMushroomOkButton) X(           \
              SashimiOkButton) X(FriedFishOkButton) X(FishOmeletteOkButton) X(SushiOkButton) X(EffectRiceball)         \
              X(EffectGrilledMushroom) X(EffectSashimi) X(EffectFriedFish) X(EffectFishOmelette) X(EffectSushi) X(     \
                  RiceBallButton) X(RoastedMushroomlButton) X(SashimiButton) X(FriedFishButton) X(FishOmeletteButton)  \
                  X(SushiButton) X(RiceBallDeliveryButton) X(RoastedMushroomDeliveryButton) X(SashimiDeliveryButton)   \
                      X(slider1Delivery) X(slider2Delivery) X(slider3Delivery) X(SliderDelivery1Object) X(             \
                          SliderDelivery2Object) X(SliderDelivery3Object) X(Delivery1OkButton) X(Delivery2OkButton)    \
                          X(Delivery3OkButton) X(PepperText) X(EggplantText) X(PotatoText) X(CarrotText) X(TomatoText) \
                              X(GarlicText) X(OnionText) X(BroccoliText) X(BellpepperText) X(MushroomText) X(          \
                                  BeetrootText) X(LettuceText) X(OilText) X(SauceText) X(WasabiText) X(FlourText)      \
                                  X(ButterText) X(MilkText) X(HoneyText) X(PickledCucumberText) X(ChiliSauceText) X(   \
                                      MayonnaiseText) X(RiceText) X(EggText) X(Fish1Text) X(Fish2Text) X(SeaweedText)  \
                                      X(ShrimpText) X(SeaUrchinText) X(ShellfishText) X(MusselsText) X(ScallopText)    \
                                          X(TentacledSquidText) X(SquidText) X(CrabText) X(LobsterText) X(SpawnText)   \
                                              X(OysterText) X(BananaSquidText) X(OilstockText) X(SaucestockText)       \
                                                  X(WasabistockText) X(FlourstockText) X(ButterstockText)              \
                                                      X(MilkstockText) X(HoneystockText) X(ChiliSaucestockText)        \
                                                          X(MayonnaisestockText) X(PickledCucumberstockText)           \
                                                              X(RiceStockText) X(EggStockText) X(RiceBallText) X(SashimiText)          \
                                                                  X(RoastedMushroomText) X(FriedFishText)              \
                                                                      X(FishOmeletteText) X(SushiText)                 \
                                                                          X(RiceBallDeliveryText)                      \
                                                                              X(SashimiDeliveryText)                   \
                                                                                  X(RoastedMushroomDeliveryText)       \
                                                                                      X(FriedFishDeliveryText)         \
                                                                                          X(FishOmeletteDeliveryText)  \
                                                                                              X(SushiDeliveryText)

// Kept apart from the single objects because these become ObjectList members, which are addressed
// by icon index.
#define HD_KITCHEN_ARRAYS(X) \
  X(IconDelMoney) X(IconBuygarnish) X(IconCook) X(IconAddFood) X(IconDeliveryScore) X(IconDeliveryMoney)

class HomeKitchenshop : public ControllerOf<HomeKitchenshop> {
 public:
  static constexpr const char* kClassName = "HomeKitchenshop";
  static void Describe(ClassBuilder<HomeKitchenshop>& b);

  // Cooking flags (not the dish counters of the same names in DataSave) and timers.
  bool RiceBall = false, GrilledMushroom = false, Sashimi = false, FriedFish = false, FishOmelette = false,
       Sushi = false;
  // Seconds cooked so far. Update raises a timer only while its flag is set and stops at the first
  // value of kOrderSeconds or more; CloseCook sets it back to 0.
  float DelayRiceball = 0, DelayGrilledMushroom = 0, DelaySashimi = 0, DelayFriedFish = 0, DelayFishOmelette = 0,
        DelaySushi = 0;
  // In the order of kDeliveries: rice ball, roasted mushroom, sashimi. The shared order functions
  // reach these and the delays below through the row's member pointers.
  bool DeliveryOk1 = false, DeliveryOk2 = false, DeliveryOk3 = false;
  float DelayDelivery1 = 0, DelayDelivery2 = 0, DelayDelivery3 = 0;
  // May be empty; Afford then refuses without a message. The balance itself is read from the
  // world, not from here.
  Ref<HomeController> LoadCheckMoney;

#define HD_DECLARE_OBJECT(n) ObjectRef n;
#define HD_DECLARE_ARRAY(n) ObjectList n;
  HD_KITCHEN_OBJECTS(HD_DECLARE_OBJECT)
  HD_KITCHEN_ARRAYS(HD_DECLARE_ARRAY)
#undef HD_DECLARE_OBJECT
#undef HD_DECLARE_ARRAY

  void Start() override;
  // Writes the stock labels first, then runs cooking, deliveries and last the cook buttons, which
  // thus see any stock the earlier steps changed.
  void Update() override;

  // Rows and recipes are table positions used without a range check; valid values are those bound
  // in Describe, 0 to 11 here, 0 to 2 for stoves and 0 to 5 for recipes.
  void BuyPantry(std::size_t row);
  void BuyStove(std::size_t row);
  void Cook(std::size_t recipe);
  void CloseCook(std::size_t recipe);
  void CookOk();

 private:
  bool Afford(int price);
  NumberLabels numbers_;
};

struct Ingredient {
  int DataSaveRecord::*counter;
  int amount;
};

// Rows are filled by position. The six object pointers share one type, so two swapped entries
// would compile and show or disable the wrong object.
struct Recipe {
  const char* cookOp;
  const char* closeOp;
  // Slots left out of the braces are zeroed, which makes the counter null: rice ball fills two,
  // sushi all four.
  std::array<Ingredient, 4> needs;  // unused slots have a null counter
  int DataSaveRecord::*dish;
  int food;
  // One index for both IconCook and IconAddFood; CloseCook hides cook icons 0 to 5, so a higher
  // one needs that range widened.
  int icon;
  bool HomeKitchenshop::*cooking;
  float HomeKitchenshop::*timer;
  ObjectRef HomeKitchenshop::*slider;
  ObjectRef HomeKitchenshop::*popup;
  // Shown and hidden as a whole, while slider above receives the value.
  ObjectRef HomeKitchenshop::*sliderObject;
  ObjectRef HomeKitchenshop::*okButton;
  ObjectRef HomeKitchenshop::*effect;
  ObjectRef HomeKitchenshop::*button;

  // Needs every listed counter to reach its amount: sashimi with FishNumber1 at 1 fails on 1 < 2
  // whatever the wasabi. Each slot is tested alone, so a recipe must list a counter once, with the
  // full amount.
  bool inStock(const DataSaveRecord& d) const {
    for (const Ingredient& i : needs)
      if (i.counter && d.*i.counter < i.amount) return false;
    return true;
  }
};

using HKS = HomeKitchenshop;
using DSR = DataSaveRecord;
// Positions are used as numbers in kCookOkOrder, so inserting a row in the middle shifts them; a
// new row also needs an entry there, or CookOk would never close it. The inline keyword lets
// several source files include the table as one object.
inline constexpr std::array<Recipe, 6> kRecipes = {{
    {"CookRiceBall",
     "CloseCookRiceball",
     {{{&DSR::RiceNumber, 1}, {&DSR::SeaweedNumber, 1}}},
     &DSR::RiceBall,
     5,
     0,
     &HKS::RiceBall,
     &HKS::DelayRiceball,
     &HKS::sliderRiceball,
     &HKS::RiceBallCookUI,
     &HKS::SliderRiceBallObject,
     &HKS::RiceBallOkButton,
     &HKS::EffectRiceball,
     &HKS::RiceBallButton},
    {"CookRoastedMushroom",
     "CloseCookGrilledMushrooms",
     {{{&DSR::MushroomNumber, 1}, {&DSR::ButterNumber, 1}}},
     &DSR::RoastedMushroom,
     10,
     1,
     &HKS::GrilledMushroom,
     &HKS::DelayGrilledMushroom,
     &HKS::sliderGrilledMushroom,
     &HKS::GrilledMushroomCookUI,
     &HKS::SliderGrilledMushroomObject,
     &HKS::GrilledMushroomOkButton,
     &HKS::EffectGrilledMushroom,
     &HKS::RoastedMushroomlButton},
    {"CookSashimi",
     "CloseCookSashimi",
     {{{&DSR::FishNumber1, 2}, {&DSR::WasabiNumber, 1}}},
     &DSR::Sashimi,
     15,
     2,
     &HKS::Sashimi,
     &HKS::DelaySashimi,
     &HKS::sliderSashimi,
     &HKS::SashimiCookUI,
     &HKS::SliderSashimiObject,
     &HKS::SashimiOkButton,
     &HKS::EffectSashimi,
     &HKS::SashimiButton},
    {"CookFriedFish",
     "CloseCookFriedfish",
     {{{&DSR::FishNumber1, 1}, {&DSR::OilNumber, 1}, {&DSR::GarlicNumber, 1}}},
     &DSR::FriedFish,
     20,
     3,
     &HKS::FriedFish,
     &HKS::DelayFriedFish,
     &HKS::sliderFriedFish,
     &HKS::FriedFishCookUI,
     &HKS::SliderFriedFishObject,
     &HKS::FriedFishOkButton,
     &HKS::EffectFriedFish,
     &HKS::FriedFishButton},
    {"CookFishOmelette",
     "CloseCookFishOmelette",
     {{{&DSR::FishNumber1, 1}, {&DSR::EggNumber, 1}, {&DSR::BroccoliNumber, 1}, {&DSR::TomatoNumber, 1}}},
     &DSR::FishOmelette,
     25,
     4,
     &HKS::FishOmelette,
     &HKS::DelayFishOmelette,
     &HKS::sliderFishOmelette,
     &HKS::FishOmeletteCookUI,
     &HKS::SliderFishOmeletteObject,
     &HKS::FishOmeletteOkButton,
     &HKS::EffectFishOmelette,
     &HKS::FishOmeletteButton},
    {"CookSushi",
     "CloseCookSushi",
     {{{&DSR::FishNumber1, 1}, {&DSR::RiceNumber, 1}, {&DSR::WasabiNumber, 1}, {&DSR::ShrimpNumber, 1}}},
     &DSR::Sushi,
     30,
     5,
     &HKS::Sushi,
     &HKS::DelaySushi,
     &HKS::sliderSushi,
     &HKS::SushiCookUI,
     &HKS::SliderSushiObject,
     &HKS::SushiOkButton,
     &HKS::EffectSushi,
     &HKS::SushiButton},
}};

// The OK button closes the dishes in this order (sushi before the omelette).
inline constexpr std::array<std::size_t, 6> kCookOkOrder = {0, 1, 2, 3, 5, 4};

}  // namespace hd

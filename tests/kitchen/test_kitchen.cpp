// Stove and pantry purchases, the six recipes and cooking; the delivery orders
// are standing orders (test_standing_orders.cpp).
#include <string>
#include <utility>
#include <vector>

#include "support/home.h"

namespace hd::testing {
namespace {

// Opens the kitchen panel with a stove of level 1. The accessors return references into the world,
// so a test can set a balance and read it back through the same call.
class KitchenTest : public HomeFixture {
 protected:
  KitchenTest() {
    openPanel = "KitchenUI";
    stoveLevel = 1;
  }
  int& money() { return world().HomeController.Money; }
  int& score() { return world().HomeController.Score; }
  int& food() { return world().HomeController.Food; }
};

// Each level is tried one coin short and then at its exact price. For level 2, 999 coins leave the
// stove at 1 and open the popup, while 1000 buy it and leave 0.
TEST_F(KitchenTest, StoveLevelsAreSetAtTheirPrice) {
  struct Step {
    const char* op;
    int level, price;
    const char* icon;  // nullptr: none
  };
  const Step steps[] = {{"BuyStoveLv1", 1, 0, nullptr},
                        {"BuyStoveLv2", 2, 1000, "KitchenIconDelMoney[9]"},
                        {"BuyStoveLv3", 3, 2000, "KitchenIconDelMoney[10]"}};
  // Starts without a stove, so the free first level is a real step up.
  saved("Stove") = 0;
  Enter();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op);
    // Button indexes start at 0 and levels at 1, so level 3 is sold by BuyStoveButton[2].
    const std::string button = "BuyStoveButton[" + std::to_string(s.level - 1) + "]";
    // Level 1 is free and cannot be refused, so there is no price to fall short of.
    if (s.price > 0) {
      money() = s.price - 1;
      press(button);
      EXPECT_EQ(saved("Stove"), s.level - 1);
      EXPECT_EQ(money(), s.price - 1);
      EXPECT_TRUE(IsActive(popup));
      // The popup is closed before the next press, which then acts on the panel again and lets the
      // following step see the popup open anew.
      call(*home, "CloseCheckMoney");
    }
    money() = s.price;
    press(button);
    EXPECT_EQ(saved("Stove"), s.level);
    EXPECT_EQ(money(), 0);
    if (s.icon) {
      EXPECT_TRUE(shown(s.icon));
      seconds(0.55);
      EXPECT_FALSE(shown(s.icon));
    }
  }
  // Level 4 is above those sold here. The call must give 1, where adding a level would give 5.
  saved("Stove") = 4;
  call(*kitchen, "BuyStoveLv1");
  EXPECT_EQ(saved("Stove"), 1) << "a stove purchase sets the level, it does not add";
}

// With 100 coins the first press buys one unit and the second, at 0, is refused. A refused press
// must leave the stock at 1.
TEST_F(KitchenTest, PantryGoodsCostOneHundredEach) {
  struct Good {
    const char* op;
    const char* counter;
    // Index into IconBuygarnish. The egg has -1, which equals no index from 0 to 10, so the loop
    // below expects all eleven icons to be hidden for it.
    int icon;           // -1: none
    const char* stock;  // the card's count of what the player has
  };
  const Good goods[] = {
      {"BuyWasabi", "WasabiNumber", 0, "WasabistockText"},
      {"BuyOil", "OilNumber", 1, "OilstockText"},
      {"BuySauce", "SauceNumber", 2, "SaucestockText"},
      {"BuyFlour", "FlourNumber", 3, "FlourstockText"},
      {"BuyButter", "ButterNumber", 4, "ButterstockText"},
      {"BuyPickledCumber", "PickledcucumberNumber", 5, "PickledCucumberstockText"},
      {"BuyMilk", "MilkNumber", 6, "MilkstockText"},
      {"BuyHoney", "HoneyNumber", 7, "HoneystockText"},
      {"BuyChiliSauce", "ChiliSauceNumber", 8, "ChiliSaucestockText"},
      {"BuyMayonnaise", "MayonnaiseNumber", 9, "MayonnaisestockText"},
      {"BuyRice", "RiceNumber", 10, "RiceStockText"},
      {"BuyEgg", "EggNumber", -1, "EggStockText"},
  };
  for (const Good& g : goods) {
    SCOPED_TRACE(g.op);
    Enter();
    money() = 100;
    // The button is named after its operation, so BuyOil is pressed through BuyOilButton, and a
    // new row has to follow that pattern.
    press(std::string(g.op) + "Button");
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(saved(g.counter), 1);
    frames(1);
    EXPECT_EQ(text(g.stock), "1") << "the card counts what was bought";
    EXPECT_TRUE(shown("KitchenIconDelMoney[0]"));
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(shown("IconBuygarnish[" + std::to_string(i) + "]"), i == g.icon) << i;
    press(std::string(g.op) + "Button");
    EXPECT_TRUE(IsActive(popup)) << "a second unit at 0 money opens the not-enough popup";
    EXPECT_EQ(saved(g.counter), 1);
    seconds(0.55);
    EXPECT_FALSE(shown("KitchenIconDelMoney[0]"));
    if (g.icon >= 0) {
      EXPECT_FALSE(shown("IconBuygarnish[" + std::to_string(g.icon) + "]"));
    }
  }
}

// One recipe with its scene names. The needs are pairs of a saved counter and the amount taken,
// food is what the OK press credits, and icon is the index used for both DishIcon and
// KitchenIconAddFood.
struct Dish {
  const char* cookOp;
  const char* button;
  const char* dish;
  const char* popup;
  const char* ok;
  std::vector<std::pair<const char*, int>> needs;
  int food;
  int icon;
};
// Tests pick dishes by position, such as 0 for the rice ball and 2 for the sashimi, so the order
// matters.
const Dish kDishes[] = {
    {"CookRiceBall",
     "RiceBallButton",
     "RiceBall",
     "RiceBallCookUI",
     "RiceBallOkButton",
     {{"RiceNumber", 1}, {"SeaweedNumber", 1}},
     5,
     0},
    {"CookRoastedMushroom",
     "RoastedMushroomlButton",
     "RoastedMushroom",
     "GrilledMushroomCookUI",
     "GrilledMushroomOkButton",
     {{"MushroomNumber", 1}, {"ButterNumber", 1}},
     10,
     1},
    {"CookSashimi",
     "SashimiButton",
     "Sashimi",
     "SashimiCookUI",
     "SashimiOkButton",
     {{"FishNumber1", 2}, {"WasabiNumber", 1}},
     15,
     2},
    {"CookFriedFish",
     "FriedFishButton",
     "FriedFish",
     "FriedFishCookUI",
     "FriedFishOkButton",
     {{"FishNumber1", 1}, {"OilNumber", 1}, {"GarlicNumber", 1}},
     20,
     3},
    {"CookFishOmelette",
     "FishOmeletteButton",
     "FishOmelette",
     "FishOmeletteCookUI",
     "FishOmeletteOkButton",
     {{"FishNumber1", 1}, {"EggNumber", 1}, {"BroccoliNumber", 1}, {"TomatoNumber", 1}},
     25,
     4},
    {"CookSushi",
     "SushiButton",
     "Sushi",
     "SushiCookUI",
     "SushiOkButton",
     {{"FishNumber1", 1}, {"RiceNumber", 1}, {"WasabiNumber", 1}, {"ShrimpNumber", 1}},
     30,
     5},
};

// Opens the cooking panel with no stove. This constructor runs after that of KitchenTest, so its
// panel and level replace the ones set there.
class CookTest : public KitchenTest {
 protected:
  CookTest() {
    openPanel = "CookUI";
    stoveLevel = 0;  // each case buys its stove
  }
  // Sets the counters to exactly what the dish needs, with one less for the ingredient at index
  // shortOf; stock(sashimi, 0) gives one fish and one wasabi. It overwrites and does not add, so
  // after stocking two dishes that share a counter only the amount of the later one remains.
  void stock(const Dish& d, int shortOf = -1) {
    for (std::size_t i = 0; i < d.needs.size(); ++i)
      saved(d.needs[i].first) = d.needs[i].second - (static_cast<int>(i) == shortOf ? 1 : 0);
  }
};

// Each recipe goes through refusal, cooking and the OK press. The ingredients are taken and the
// dish is counted at the start; the food comes only with OK.
TEST_F(CookTest, EachRecipeNeedsAndTakesItsIngredients) {
  saved("Stove") = 1;
  for (const Dish& d : kDishes) {
    SCOPED_TRACE(d.cookOp);
    Enter();
    // One short of any ingredient: the button is off and the operation does nothing.
    for (std::size_t i = 0; i < d.needs.size(); ++i) {
      // Each round writes all counters of the dish again, so the shortage of the round before is
      // gone and just one ingredient is short.
      stock(d, static_cast<int>(i));
      engine().frame();
      EXPECT_FALSE(enabled(d.button)) << d.needs[i].first;
      // Calling the operation directly goes past the disabled button and shows that the recipe
      // checks its ingredients itself.
      call(*kitchen, d.cookOp);
      EXPECT_EQ(saved(d.dish), 0) << d.needs[i].first;
      EXPECT_FALSE(shown(d.popup));
    }
    stock(d);
    engine().frame();
    EXPECT_TRUE(enabled(d.button));
    press(d.button);
    for (const auto& [counter, amount] : d.needs) EXPECT_EQ(saved(counter), 0) << counter;
    EXPECT_EQ(saved(d.dish), 1) << "the dish is counted at once";
    EXPECT_TRUE(shown(d.popup));
    EXPECT_FALSE(shown(d.ok));
    seconds(3.1);
    EXPECT_TRUE(shown(d.ok));
    // Only the difference is compared, so food already in the balance does not matter.
    const int before = food();
    press(d.ok);
    EXPECT_EQ(food() - before, d.food);
    EXPECT_FALSE(shown(d.popup));
    EXPECT_EQ(saved("CookFristTime"), 1);
    const std::string dishIcon = "DishIcon[" + std::to_string(d.icon) + "]";
    const std::string foodIcon = "KitchenIconAddFood[" + std::to_string(d.icon) + "]";
    EXPECT_TRUE(shown(dishIcon));
    EXPECT_TRUE(shown(foodIcon));
    // The two icons have different lifetimes: at 0.55 s the food icon is gone and the dish icon
    // still there, and at 1.05 s both are gone.
    seconds(0.55);
    EXPECT_FALSE(shown(foodIcon));
    EXPECT_TRUE(shown(dishIcon)) << "dish icons stay for a second";
    seconds(0.5);
    EXPECT_FALSE(shown(dishIcon));
  }
}

// The ingredients are all in stock from the start, so the stove is the only thing that changes
// between the two checks.
TEST_F(CookTest, NoStoveDisablesEveryCookButton) {
  for (const Dish& d : kDishes) stock(d);
  // Several recipes share these counters and each call of stock overwrites them. The last one, for
  // sushi, leaves a single fish where sashimi needs two, so they are raised to cover every dish.
  saved("FishNumber1") = 9;
  saved("RiceNumber") = saved("WasabiNumber") = 9;
  engine().frame();
  for (const Dish& d : kDishes) EXPECT_FALSE(enabled(d.button)) << d.button;
  saved("Stove") = 1;
  engine().frame();
  for (const Dish& d : kDishes) EXPECT_TRUE(enabled(d.button)) << d.button;
}

// The rice ball starts at 0 s and the sashimi at 2 s. At 3.5 s the first is done and the second
// has had 1.5 s, yet one OK credits both, 5 + 15 = 20 food, and ends both.
TEST_F(CookTest, OneOkClosesEveryDishCookingEvenUnfinished) {
  saved("Stove") = 1;
  stock(kDishes[0]);
  stock(kDishes[2]);
  call(*kitchen, "CookRiceBall");
  seconds(2);
  call(*kitchen, "CookSashimi");
  seconds(1.5);
  EXPECT_TRUE(shown("RiceBallOkButton"));
  EXPECT_FALSE(shown("SashimiOkButton"));
  press("RiceBallOkButton");
  EXPECT_EQ(food(), 5 + 15);
  // These members say that a dish is cooking; they are separate from the saved counters of the
  // same names, which count finished stock.
  EXPECT_FALSE(kitchen->RiceBall);
  EXPECT_FALSE(kitchen->Sashimi);
  EXPECT_FALSE(shown("SashimiCookUI"));
  // The delay must be back at 0 too, or the next sashimi would not start afresh.
  EXPECT_FLOAT_EQ(kitchen->DelaySashimi, 0.f);
}

// The second call takes its ingredients and counts a dish, but joins the cooking already under
// way. A single OK therefore gives the food of one rice ball, 5 and not 10.
TEST_F(CookTest, CookingTwiceCountsTwoDishesButCreditsFoodOnce) {
  saved("Stove") = 1;
  saved("RiceNumber") = 2;
  saved("SeaweedNumber") = 2;
  call(*kitchen, "CookRiceBall");
  seconds(1);
  call(*kitchen, "CookRiceBall");
  EXPECT_EQ(saved("RiceBall"), 2);
  // Together with the second before it this makes 3.1 s from the first call but only 2.1 s from
  // the second.
  seconds(2.1);
  call(*kitchen, "CookOk");
  EXPECT_EQ(food(), 5);
}

}  // namespace
}  // namespace hd::testing

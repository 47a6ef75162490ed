// Seed bags, plot levels and the vegetable exchange orders.
#include <string>
#include <vector>

#include "support/home.h"

namespace hd::testing {
namespace {

// Drives the seed shop, the plot upgrades and the vegetable exchanges through a running home
// scene, and checks money, saved counts and icons after each step. The constructors choose the
// panel and the farm level, which must be set before the scene is entered. Tests write money and
// counts straight into the world, then press buttons by name or call controller operations, and
// let frames pass so that timed icons and orders can finish. Entering the scene again gives a
// fresh start for its routines while the world's values carry on.
class FarmShopTest : public HomeFixture {
 protected:
  FarmShopTest() {
    openPanel = "PlantUI";
    farmLevel = 1;
  }
  int& money() { return world().HomeController.Money; }
  int& score() { return world().HomeController.Score; }
};

// One seed purchase. The operation's name with "Button" added is also the name of the button to
// press, so the two must stay in step.
struct SeedBag {
  const char* op;
  const char* seed;
  int price;
  const char* moneyIcon;
  int seedIcon;
};
// Names are looked up as spelled here, including the small s in BuyBroccoliseed and the small p in
// BellpepperSeed. The money icon follows the price: index 0 for 100, 4 for 500, 9 for 1000.
const SeedBag kBags[] = {
    {"BuyMushroomSeed", "MushroomSeed", 100, "FarmIconDelMoney[0]", 0},
    {"BuyCarrotSeed", "CarrotSeed", 500, "FarmIconDelMoney[4]", 1},
    {"BuyPotatoSeed", "PotatoSeed", 1000, "FarmIconDelMoney[9]", 2},
    {"BuyPepperSeed", "PepperSeed", 500, "FarmIconDelMoney[4]", 3},
    {"BuyTomatoSeed", "TomatoSeed", 500, "FarmIconDelMoney[4]", 4},
    {"BuyEggplantSeed", "EggplantSeed", 1000, "FarmIconDelMoney[9]", 5},
    {"BuyGarlicSeed", "GarlicSeed", 1000, "FarmIconDelMoney[9]", 6},
    {"BuyOnionSeed", "OnionSeed", 1000, "FarmIconDelMoney[9]", 7},
    {"BuyBellPepperSeed", "BellpepperSeed", 1000, "FarmIconDelMoney[9]", 8},
    {"BuyBroccoliseed", "BroccoliSeed", 500, "FarmIconDelMoney[4]", 9},
};

TEST_F(FarmShopTest, SeedBagAtItsExactPriceAndOneBelow) {
  for (const SeedBag& b : kBags) {
    SCOPED_TRACE(b.op);
    Enter();
    // One coin short: with 99 against a price of 100 the press must leave the 99, the seeds and
    // the icon untouched.
    money() = b.price - 1;
    press(std::string(b.op) + "Button");
    EXPECT_EQ(money(), b.price - 1);
    EXPECT_EQ(saved(b.seed), 0);
    EXPECT_TRUE(IsActive(popup)) << "short of money opens the not-enough popup";
    EXPECT_FALSE(shown(b.moneyIcon));
    // Closed here so that the later check for a hidden popup speaks for the second press alone.
    call(*home, "CloseCheckMoney");

    money() = b.price;
    press(std::string(b.op) + "Button");
    EXPECT_EQ(money(), 0);
    // One bag holds three seeds.
    EXPECT_EQ(saved(b.seed), 3);
    EXPECT_FALSE(IsActive(popup));
    const std::string seedIcon = "IconSeeds[" + std::to_string(b.seedIcon) + "]";
    EXPECT_TRUE(shown(b.moneyIcon));
    EXPECT_TRUE(shown(seedIcon));
    seconds(0.55);
    EXPECT_FALSE(shown(b.moneyIcon));
    EXPECT_FALSE(shown(seedIcon));
  }
}

TEST_F(FarmShopTest, MoneyIconRoutineHidesOnlyItsOwnIndex) {
  // Exactly enough for both bags, 100 and 500. At 0.6 seconds the first icon's time is over while
  // the second is only 0.3 seconds old; at 0.9 the second has gone too.
  money() = 600;
  call(*shop, "BuyMushroomSeed");
  seconds(0.3);
  call(*shop, "BuyCarrotSeed");
  seconds(0.3);  // the first routine has ended
  EXPECT_FALSE(shown("FarmIconDelMoney[0]"));
  EXPECT_TRUE(shown("FarmIconDelMoney[4]"));
  seconds(0.3);
  EXPECT_FALSE(shown("FarmIconDelMoney[4]"));
}

TEST_F(FarmShopTest, PlotLevelsCostNothingThenOneAndTwoThousand) {
  struct Step {
    const char* op;
    int price;
    const char* icon;  // nullptr: none
  };
  const Step steps[] = {{"BuySeedBed", 0, nullptr},
                        {"BuySeedBed1000", 1000, "FarmIconDelMoney[9]"},
                        {"BuySeedBed2000", 2000, "FarmIconDelMoney[10]"}};
  // Replaces the level 1 set by the constructor, so that the free first step can be bought.
  saved("Farm") = 0;
  Enter();
  call(*home, "PlantPageNext2");
  EXPECT_FALSE(shown("PlantPage1"));
  int level = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.op);
    // The button's index is the level owned before the purchase: index 0 buys level 1, index 2
    // buys level 3.
    const std::string button = "BuyFarmPotButton[" + std::to_string(level) + "]";
    // The free step has no short-of-money case, as one below its price would be -1.
    if (s.price > 0) {
      money() = s.price - 1;
      press(button);
      EXPECT_EQ(saved("Farm"), level);
      EXPECT_EQ(money(), s.price - 1);
      EXPECT_TRUE(IsActive(popup));
      call(*home, "CloseCheckMoney");
    }
    money() = s.price;
    press(button);
    // The increment moves the expected level on, which also picks the next round's button.
    EXPECT_EQ(saved("Farm"), ++level);
    EXPECT_EQ(money(), 0);
    EXPECT_FALSE(IsActive(popup));
    if (s.icon) {
      EXPECT_TRUE(shown(s.icon));
    }
  }
  Enter();
  EXPECT_TRUE(shown("FarmBase"));
  EXPECT_TRUE(shown("FarmBaseLv3"));
  EXPECT_FALSE(shown("FarmBaseLv2"));
}

TEST_F(FarmShopTest, HarbourDecorationFollowsThePlotLevel) {
  struct Case {
    int level;
    bool base, lv2, lv3;
  };
  // The level 2 and level 3 pieces replace each other on top of the base, and a level above 3
  // looks like 3.
  const Case cases[] = {{0, false, false, false},
                        {1, true, false, false},
                        {2, true, true, false},
                        {3, true, false, true},
                        {4, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    saved("Farm") = c.level;
    Enter();
    EXPECT_EQ(shown("FarmBase"), c.base);
    EXPECT_EQ(shown("FarmBaseLv2"), c.lv2);
    EXPECT_EQ(shown("FarmBaseLv3"), c.lv3);
  }
}

class ExchangeTest : public FarmShopTest {
 protected:
  // Runs after the base constructor, so this panel replaces PlantUI while the farm level stays 1.
  ExchangeTest() { openPanel = "ExchangeUI"; }
};

// What every standing order does is in test_standing_orders.cpp; these are
// the exchanges' own cases.
TEST_F(ExchangeTest, OrderThreeCompletesOnceWithOneTomato) {
  // The single tomato is the limit: the other two would allow a second round, so 300 coins and
  // leftovers of 1 and 4 show that the order ran once.
  saved("EggplantNumber") = 2;
  saved("TomatoNumber") = 1;
  saved("BellpepperNumber") = 5;
  engine().frame();
  press("ButtonExchange3");
  seconds(3.2);
  EXPECT_EQ(money(), 300);
  EXPECT_EQ(saved("EggplantNumber"), 1);
  EXPECT_EQ(saved("BellpepperNumber"), 4);
  EXPECT_FALSE(enabled("ButtonExchange3"));
}

TEST_F(ExchangeTest, PendingOrderWhoseVegetableWasCookedEndsUnpaid) {
  saved("PepperNumber") = 1;
  saved("MushroomNumber") = 1;
  saved("ButterNumber") = 1;
  saved("Stove") = 1;
  engine().frame();
  press("ButtonExchange1");
  seconds(1);
  call(*kitchen, "CookRoastedMushroom");  // takes the mushroom the order counts on
  EXPECT_EQ(saved("MushroomNumber"), 0);
  // That makes 3.5 seconds since the press, longer than the 3.2 after which other orders here are
  // paid.
  seconds(2.5);
  EXPECT_FALSE(shop->ExchangeOk1);
  EXPECT_EQ(saved("MushroomNumber"), 0) << "never below 0";
  EXPECT_EQ(saved("PepperNumber"), 1) << "the other vegetable stays";
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(score(), 0);
  EXPECT_FALSE(shown("SliderExchange1Object"));
  EXPECT_TRUE(shown("Exchange1OkButton"));
  EXPECT_FALSE(shown("IconExchangeMoney[0]"));
  EXPECT_EQ(saved("ExchangeFristTime"), 1);
}

TEST_F(ExchangeTest, PaymentStopsAtTheLargestBalance) {
  saved("PepperNumber") = 1;
  saved("MushroomNumber") = 1;
  // Only 47 below the largest int, so the payment must be cut to fit.
  money() = 2147483600;
  score() = 2147483647;
  engine().frame();
  press("ButtonExchange1");
  seconds(3.2);
  EXPECT_EQ(money(), 2147483647) << "no wrap to a negative balance";
  EXPECT_EQ(score(), 2147483647);
  EXPECT_EQ(saved("PepperNumber"), 0);
}

TEST_F(ExchangeTest, LeavingTheSceneCancelsAPendingOrder) {
  saved("PepperNumber") = 1;
  saved("MushroomNumber") = 1;
  engine().frame();
  press("ButtonExchange1");
  seconds(1);
  Enter();
  // Long enough for the order to have paid, had it outlived the scene it was started in.
  seconds(3.5);
  EXPECT_EQ(money(), 0);
  EXPECT_EQ(saved("PepperNumber"), 1);
  EXPECT_TRUE(enabled("ButtonExchange1"));
}

}  // namespace
}  // namespace hd::testing

// The standing orders of the farm (vegetable exchanges) and the kitchen
// (food deliveries): one rule, every order of both in one table. Press with
// the goods in stock, the bar runs three seconds, then the goods leave the
// stock and the reward is paid as money and score.
#include <string>
#include <vector>

#include "support/home.h"

namespace hd::testing {
namespace {

struct Order {
  const char* panel;
  bool kitchen;  // an operation of the kitchen shop, else of the plant shop
  const char* op;
  const char* button;
  std::string kind;  // "Exchange" or "Delivery": the names of its bar and mark
  int n;             // its number on the panel
  std::vector<const char*> takes;
  int reward;
  const char* counter;  // counts the presses
};
const Order kOrders[] = {
    {"ExchangeUI", false, "Exchange1", "ButtonExchange1", "Exchange", 1, {"PepperNumber", "MushroomNumber"}, 100,
     "ExchangeFristTime"},
    {"ExchangeUI", false, "Exchange2", "ButtonExchange2", "Exchange", 2, {"CarrotNumber", "BroccoliNumber"}, 200,
     "ExchangeFristTime"},
    {"ExchangeUI", false, "Exchange3", "ButtonExchange3", "Exchange", 3,
     {"EggplantNumber", "TomatoNumber", "BellpepperNumber"}, 300, "ExchangeFristTime"},
    {"DeliveryUI", true, "DeliveryRiceBall", "RiceBallDeliveryButton", "Delivery", 1, {"RiceBall"}, 100,
     "DeliveryFristTime"},
    {"DeliveryUI", true, "DeliveryRoastedMushroom", "RoastedMushroomDeliveryButton", "Delivery", 2,
     {"RoastedMushroom"}, 200, "DeliveryFristTime"},
    {"DeliveryUI", true, "DeliverySashimi", "SashimiDeliveryButton", "Delivery", 3, {"Sashimi"}, 300,
     "DeliveryFristTime"},
};

class StandingOrderTest : public HomeFixture {
 protected:
  StandingOrderTest() {
    farmLevel = 1;
    stoveLevel = 1;
  }
  int& money() { return world().HomeController.Money; }
  int& score() { return world().HomeController.Score; }
  void callOp(const Order& o) {
    if (o.kitchen)
      call(*kitchen, o.op);
    else
      call(*shop, o.op);
  }
  static std::string bar(const Order& o) { return "Slider" + o.kind + std::to_string(o.n) + "Object"; }
  static std::string slider(const Order& o) { return "slider" + std::to_string(o.n) + o.kind; }
  static std::string mark(const Order& o) { return o.kind + std::to_string(o.n) + "OkButton"; }
  static std::string icon(const Order& o, const char* what) {
    return "Icon" + o.kind + what + "[" + std::to_string(o.n - 1) + "]";
  }
};

TEST_F(StandingOrderTest, EachOrderNeedsAllItsGoodsAndPaysAfterThreeSeconds) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.op);
    open(o.panel);
    money() = score() = 0;
    // A delivery's mark shows once it is done; an exchange's mark stands until pressed.
    EXPECT_EQ(shown(mark(o)), !o.kitchen);
    // Any one of its goods missing keeps the order closed.
    for (const char* missing : o.takes) {
      for (const char* t : o.takes) saved(t) = (t == missing) ? 0 : 1;
      engine().frame();
      EXPECT_FALSE(enabled(o.button)) << missing;
      callOp(o);
      EXPECT_FALSE(shown(bar(o)));
    }
    for (const char* t : o.takes) saved(t) = 1;
    engine().frame();
    press(o.button);
    EXPECT_TRUE(shown(bar(o)));
    EXPECT_FALSE(shown(mark(o)));
    seconds(2.9);
    EXPECT_EQ(money(), 0) << "nothing is paid before the bar is full";
    EXPECT_EQ(saved(o.takes[0]), 1);
    EXPECT_GT(object(slider(o)).slider->value(), 2.5f);
    seconds(0.2);
    EXPECT_EQ(money(), o.reward);
    EXPECT_EQ(score(), o.reward);
    for (const char* t : o.takes) EXPECT_EQ(saved(t), 0) << t;
    EXPECT_FALSE(shown(bar(o)));
    EXPECT_TRUE(shown(mark(o)));
    EXPECT_TRUE(shown(icon(o, "Money")));
    EXPECT_TRUE(shown(icon(o, "Score")));
    engine().frame();
    EXPECT_FALSE(enabled(o.button));
    seconds(0.55);
    EXPECT_FALSE(shown(icon(o, "Money")));
    EXPECT_FALSE(shown(icon(o, "Score")));
  }
  EXPECT_EQ(saved("ExchangeFristTime"), 3);
  EXPECT_EQ(saved("DeliveryFristTime"), 3);
}

// A second press while the bar runs counts, but the order is paid once and
// takes its goods once.
TEST_F(StandingOrderTest, TwoPressesWhilePendingPayOnceAndCountTwice) {
  for (const Order& o : kOrders) {
    SCOPED_TRACE(o.op);
    open(o.panel);
    money() = 0;
    saved(o.counter) = 0;
    for (const char* t : o.takes) saved(t) = 3;
    engine().frame();
    press(o.button);
    seconds(1);
    press(o.button);
    seconds(3.2);
    EXPECT_EQ(money(), o.reward);
    for (const char* t : o.takes) EXPECT_EQ(saved(t), 2) << t;
    EXPECT_EQ(saved(o.counter), 2);
  }
}

}  // namespace
}  // namespace hd::testing

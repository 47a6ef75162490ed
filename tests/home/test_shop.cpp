// Equipment shop, switching, the far-ground button, crafting and the
// facility display.
#include <string>

#include "engine/engine.h"
#include "state/world.h"
#include "support/home.h"

namespace hd::testing {
namespace {

// Drives the hub's shops and crafting by operation name and checks the outcome in the saved
// fields, the coins and the objects on show. Items, machines, engine states and facility levels
// are tables, and a new Hub is built for each row so that one row's purchases are not the next
// row's starting point. The usual order is to set fields, call an operation, run a frame and then
// read the buttons. The facility tests call CheckBuyItem directly instead of running a frame.
struct ItemCase {
  const char* name;  // Rod, Tank, Engine
  const char* owned;
  const char* inUse;
  int price;
  const char* display;  // the harbour display array
  const char* icon;     // the coin-spent icon
  const char* tab;      // the shop page switcher of the item
};
// The owned and inUse entries are looked up by name as int fields of DataSave, so they must match
// its field names. Rod and Tank have the same price and expect the same coin icon.
constexpr ItemCase kItems[] = {
    {"Rod", "Rod2", "RodChange", 1000, "RodBoat", "IconDelMoney[9]", "BuyRod"},
    {"Tank", "Tank2", "TankChange", 1000, "Tank", "IconDelMoney[9]", "BuyTank"},
    {"Engine", "Engine2", "EngineChange", 2000, "Engine", "IconDelMoney[10]", "BuyEngine"},
};

// Builds operation and object names from a row: "Buy", "Rod" and "2" give BuyRod2, and "2Button"
// as the last part gives BuyRod2Button. The first part is made a std::string because two plain C
// strings cannot be added.
std::string s(const char* a, const char* b, const char* c = "") { return std::string(a) + b + c; }

TEST(EquipmentShop, BuyingWithExactlyThePricePutsTheItemInUse) {
  for (const ItemCase& it : kItems) {
    Hub hub({{"FirstHome", 1}});
    World& w = hub.world();
    w.HomeController.Money = it.price;
    hub.call("BuyItemOpen");
    hub.call(it.tab);
    hub.call(s("Buy", it.name, "2"));
    EXPECT_EQ(w.HomeController.Money, 0) << it.name;
    EXPECT_EQ(*w.intField("DataSave", it.owned), 1) << it.name;
    EXPECT_EQ(*w.intField("DataSave", it.inUse), 1) << it.name;
    EXPECT_TRUE(hub.shown(it.icon)) << it.name;
    // The shop buttons are read only after a frame. Of the three, Buy stands for not owned, Own
    // for owned but not in use, and Use for the item in use, so the second item now shows Use and
    // the first shows Own.
    hub.engine().frame();
    EXPECT_FALSE(hub.shown(s("Buy", it.name, "2Button")));
    EXPECT_FALSE(hub.shown(s("Own", it.name, "2Button")));
    EXPECT_TRUE(hub.shown(s("Use", it.name, "2Button")));
    EXPECT_TRUE(hub.shown(s("Own", it.name, "1Button")));
    EXPECT_FALSE(hub.shown(s("Use", it.name, "1Button")));
    EXPECT_TRUE(hub.shown(s(it.display, "[1]")));
    EXPECT_FALSE(hub.shown(s(it.display, "[0]")));

    // Back to the first item: the second is offered for use again.
    hub.call(s("Set", it.name, "1"));
    // The field holds 0 for the first item and 1 for the second. The harbour display is checked
    // before the next frame, so the Set call itself has to switch it.
    EXPECT_EQ(*w.intField("DataSave", it.inUse), 0);
    EXPECT_TRUE(hub.shown(s(it.display, "[0]")));
    hub.engine().frame();
    EXPECT_TRUE(hub.shown(s("Own", it.name, "2Button")));
    EXPECT_TRUE(hub.shown(s("Use", it.name, "1Button")));
    EXPECT_FALSE(hub.shown(s("Own", it.name, "1Button")));
    EXPECT_FALSE(hub.shown(s("Use", it.name, "2Button")));
    hub.call(s("Set", it.name, "2"));
    EXPECT_TRUE(hub.shown(s(it.display, "[1]")));
  }
}

TEST(EquipmentShop, OneCoinShortShowsThePopupAndChangesNothing) {
  for (const ItemCase& it : kItems) {
    Hub hub({{"FirstHome", 1}});
    World& w = hub.world();
    // One below the price, 999 coins for the Rod, where the test above pays exactly 1000. The pair
    // pins the limit: a purchase needs at least the price.
    w.HomeController.Money = it.price - 1;
    hub.call("BuyItemOpen");
    hub.call(it.tab);
    hub.call(s("Buy", it.name, "2"));
    EXPECT_TRUE(hub.shown("CheckMoneyUI")) << it.name;
    EXPECT_EQ(w.HomeController.Money, it.price - 1);
    EXPECT_EQ(*w.intField("DataSave", it.owned), 0);
    EXPECT_EQ(*w.intField("DataSave", it.inUse), 0);
    hub.engine().frame();
    EXPECT_TRUE(hub.shown(s("Buy", it.name, "2Button")));
    EXPECT_TRUE(hub.shown(s("Use", it.name, "1Button")));
  }
}

TEST(EquipmentShop, ShopPagesSwitch) {
  Hub hub({{"FirstHome", 1}});
  const char* tabs[] = {"BuyEngine", "BuyRod", "BuyBait", "BuyTank", "BuyHat"};
  hub.call("BuyItemOpen");
  for (int t = 0; t < 5; ++t) {
    hub.call(tabs[t]);
    // The tabs are listed in page order, so index t belongs to Page t+1: BuyTank at index 3 must
    // show Page4 and hide the other four.
    for (int p = 0; p < 5; ++p) EXPECT_EQ(hub.shown("Page" + std::to_string(p + 1)), p == t) << tabs[t];
  }
}

TEST(FarGround, FollowsTheSecondEngine) {
  // The before value is the button's state ahead of the frame. Owned but not in use appears with
  // both values, since a single row could not tell "left as it was" from "set to that value".
  struct Case {
    int owned, inUse;
    bool before, after;
  } cases[] = {
      {0, 0, true, false},  // not owned: disabled
      {0, 1, true, false},  // in use without owning it still is not owned
      {1, 1, false, true},  // owned and in use: enabled
      {1, 0, true, true},   // owned, not in use: left as it was
      {1, 0, false, false},
  };
  for (const Case& c : cases) {
    Hub hub({{"FirstHome", 1}});
    World& w = hub.world();
    w.DataSave.Engine2 = c.owned;
    w.DataSave.EngineChange = c.inUse;
    // Has to come before the frame, because the frame is what applies the rule to the button.
    SetInteractable(&hub.object("Go200mButton"), c.before);
    hub.engine().frame();
    EXPECT_EQ(hub.enabled("Go200mButton"), c.after) << c.owned << c.inUse << c.before;
  }
}

// A machine's row of names and limits. The flag serves twice, as a DataSave field and as the prefs
// key the machine is stored under, so both must keep the same spelling.
struct MachineCase {
  const char* op;
  const char* button;
  const char* notBuilt;
  const char* ok;
  const char* object;
  const char* flag;
  int price;
  std::vector<std::pair<const char*, int>> needs;  // with Farm >= 1
};

TEST(Crafting, MachinesNeedEveryMaterialAndAPlotButUseOnlyCoins) {
  const MachineCase cases[] = {
      {"MakeWaterFillter",
       "WaterFillerButton",
       "WaterFiller",
       "WaterFillerOk",
       "WaterFillerObject",
       "MakeWaterFiller",
       2000,
       {{"CopperOreNumber", 2}, {"IronOreNumber", 2}, {"WoodBoardNumber", 3}, {"Farm", 1}}},
      {"MakeFermentationTank",
       "FermentationTankButton",
       "FermentationTank",
       "FermentationTankOk",
       "FermentationTankObject",
       "MakeFermantionTank",
       3000,
       {{"IronOreNumber", 3}, {"WoodBoardNumber", 5}, {"Farm", 1}}},
      {"MakeCheeseMaker",
       "CheeseMakerButton",
       "CheeseMaker",
       "CheeseMakerOk",
       "CheeseMakerObject",
       "MakeCheeseMaker",
       4000,
       {{"GoldOreNumber", 1}, {"LogWoodNumber", 2}, {"StoneNumber", 5}, {"Farm", 1}}},
  };
  for (const MachineCase& m : cases) {
    Hub hub({{"FirstHome", 1}});
    World& w = hub.world();
    // Puts every need back to its exact minimum, so that in each turn of the loop below just one
    // is short. With CopperOreNumber at 1, iron stays at 2, boards at 3 and Farm at 1; with Farm
    // at 0 the materials suffice but there is no plot.
    auto setAll = [&] {
      for (auto& [f, v] : m.needs) *w.intField("DataSave", f) = v;
    };
    // Each material one short disables the button.
    for (auto& [f, v] : m.needs) {
      setAll();
      *w.intField("DataSave", f) = v - 1;
      hub.engine().frame();
      EXPECT_FALSE(hub.enabled(m.button)) << m.op << " with " << f << " short";
    }
    setAll();
    hub.engine().frame();
    EXPECT_TRUE(hub.enabled(m.button)) << m.op;

    // The button is enabled at this point, so the refusal can only come from the coins: 1999
    // against 2000 for the first machine.
    w.HomeController.Money = m.price - 1;
    hub.call(m.op);
    EXPECT_TRUE(hub.shown("CheckMoneyUI")) << m.op;
    EXPECT_EQ(*w.intField("DataSave", m.flag), 0);
    hub.call("CloseCheckMoney");

    w.HomeController.Money = m.price;
    hub.call(m.op);
    EXPECT_EQ(w.HomeController.Money, 0) << m.op;
    EXPECT_EQ(*w.intField("DataSave", m.flag), 1);
    // The needs are thresholds and not costs: each field must still hold its minimum after the
    // machine is built.
    for (auto& [f, v] : m.needs) EXPECT_EQ(*w.intField("DataSave", f), v) << f << " was used up";
    hub.engine().frame();
    EXPECT_FALSE(hub.shown(m.notBuilt));
    EXPECT_TRUE(hub.shown(m.object));
    hub.call("CraftOpen");
    EXPECT_TRUE(hub.shown(m.ok));

    // Built machines are stored under their own keys.
    hub.engine().frame();
    // Reads the stored value and not the DataSave field checked above. The default of 0 makes a
    // key that was never written fail.
    EXPECT_EQ(w.prefs.getInt(m.flag, 0), 1);
  }
}

// The facility display drives objects inside panels that are closed here,
// so the checks read each object's own switch.
struct Facility {
  // Must run before CheckBuyItem: it fills both level labels with a marker text, so a level that
  // leaves a label alone can be told from one that writes it. The checks are EXPECT because a
  // fatal assertion cannot be used in a constructor, hence the null test before setText.
  explicit Facility(Hub& hub) {
    HomeController& h = *hub.home;
    for (auto* v : {&h.IconCook, &h.BuyStoveButton, &h.Kitchen, &h.BuyFarmPotButton, &h.FarmUI})
      EXPECT_EQ(v->size(), 3u) << "the scene wires three of each";
    for (GameObject* label : {h.StoveLVText, h.FarmLVText}) {
      EXPECT_TRUE(label && label->label);
      if (label && label->label) label->label->setText("untouched");
    }
  }
  static bool on(const GameObject* o) { return o && o->activeSelf(); }
  // Which of three shows, as "-" (none) or the index.
  static std::string one(const ObjectList& v) {
    // The indices of all the objects that are on are joined, so two showing at once give "01",
    // which equals no expected value.
    std::string r;
    for (std::size_t i = 0; i < v.size() && i < 3; ++i)
      if (on(v[i])) r += std::to_string(i);
    return r.empty() ? "-" : r;
  }
};

struct StoveCase {
  int level;
  const char *cookIcon, *buyButton, *kitchen, *text;
  bool base, garnish, note, buyStove;
};

TEST(Facilities, StoveLevelsDriveTheKitchenShopAndTheHarbour) {
  // IconCook and BuyStoveButton use the level as index, while Kitchen uses the level minus one:
  // level 2 offers button 2 and shows kitchen 1. Levels -1 and 4 lie outside the range and must
  // look like 0 and 3.
  const StoveCase cases[] = {
      {-1, "0", "0", "-", "untouched", false, false, true, true},
      {0, "0", "0", "-", "untouched", false, false, true, true},
      {1, "1", "1", "0", "Stove   LV 2", true, true, false, true},
      {2, "2", "2", "1", "Stove   LV 3", true, true, false, true},
      {3, "-", "-", "2", "Stove   LV 3", true, true, false, false},
      {4, "-", "-", "2", "Stove   LV 3", true, true, false, false},
  };
  for (const StoveCase& c : cases) {
    Hub hub({{"FirstHome", 1}});
    Facility f(hub);
    HomeController& h = *hub.home;
    hub.world().DataSave.Stove = c.level;
    h.CheckBuyItem();
    EXPECT_EQ(Facility::one(h.IconCook), c.cookIcon) << c.level;
    EXPECT_EQ(Facility::one(h.BuyStoveButton), c.buyButton) << c.level;
    EXPECT_EQ(Facility::one(h.Kitchen), c.kitchen) << c.level;
    EXPECT_EQ(h.StoveLVText->label->text(), c.text) << c.level;
    EXPECT_EQ(Facility::on(h.KitchenBase), c.base) << c.level;
    EXPECT_EQ(Facility::on(h.IconCookButton), c.base) << c.level;
    EXPECT_EQ(Facility::on(h.BuyGarnishUI), c.garnish) << c.level;
    EXPECT_EQ(Facility::on(h.NoteBuyStove), c.note) << c.level;
    EXPECT_EQ(Facility::on(h.BuyStove), c.buyStove) << c.level;
  }
}

struct FarmCase {
  int level;
  const char *buyButton, *text;
  int plots;
  bool icon, buyFarm, seeds, note;
};

TEST(Facilities, FarmLevelsDriveTheSeedShopAndThePlots) {
  // Below level 3 the label names the next plot, so level 1 reads LV 2. From level 3 on there is
  // nothing to buy and the label keeps the marker text, unlike the stove's, which still reads LV
  // 3.
  const FarmCase cases[] = {
      {0, "0", "Planting plot   LV 1", 0, false, true, false, true},
      {1, "1", "Planting plot   LV 2", 1, true, true, true, false},
      {2, "2", "Planting plot   LV 3", 2, true, true, true, false},
      {3, "-", "untouched", 3, true, false, true, false},
      {5, "-", "untouched", 3, true, false, true, false},
  };
  for (const FarmCase& c : cases) {
    Hub hub({{"FirstHome", 1}});
    Facility f(hub);
    HomeController& h = *hub.home;
    hub.world().DataSave.Farm = c.level;
    h.CheckBuyItem();
    EXPECT_EQ(Facility::one(h.BuyFarmPotButton), c.buyButton) << c.level;
    EXPECT_EQ(h.FarmLVText->label->text(), c.text) << c.level;
    // Plots add up where kitchens replace each other: level 2 shows plots 0 and 1 but not 2, and
    // level 5 shows the same three as level 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Facility::on(h.FarmUI[static_cast<std::size_t>(i)]), i < c.plots) << c.level;
    EXPECT_EQ(Facility::on(h.IconHarvest), c.icon) << c.level;
    EXPECT_EQ(Facility::on(h.BuyFarm), c.buyFarm) << c.level;
    EXPECT_EQ(Facility::on(h.BuySeedUI), c.seeds) << c.level;
    EXPECT_EQ(Facility::on(h.NoteBuyFarm), c.note) << c.level;
  }
}

}  // namespace
}  // namespace hd::testing

// Wallet: exchanges, counter icons, the coin and gem shop, bundles and
// achievement rewards.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "home/data_manager.h"
#include "state/world.h"
#include "support/home.h"

namespace hd::testing {
namespace {

// One row gives the balances before the exchange and those wanted after it. A refused exchange
// wants its starting balances back and lists no icons, so the icon loops have nothing to check in
// that row.
struct ExchangeCase {
  const char* op;
  int money, gems;
  int wantMoney, wantGems;
  std::vector<std::string> icons;  // shown afterwards
};

// The prices are tested at their edge: 9999 coins buy 10 gems and 9998 buy nothing, while 10 gems
// buy 10000 coins (5 becomes 10005) and 9 buy nothing. A refused exchange leaves both balances as
// they were.
TEST(Wallet, ExchangesNeedTheWholePriceAndShowBothIcons) {
  const ExchangeCase cases[] = {
      {"DiamondChange", 9999, 0, 0, 10, {"IconAddGem[5]", "IconDelMoney[18]"}},
      {"DiamondChange", 9998, 3, 9998, 3, {}},
      {"GoldChange", 5, 10, 10005, 0, {"IconAddMoney[18]", "IconDelGem[5]"}},
      {"GoldChange", 5, 9, 5, 9, {}},
  };
  for (const ExchangeCase& c : cases) {
    // A fresh hub for each row keeps the balances and icons of the last exchange out of the next
    // one.
    Hub hub({{"FirstHome", 1}});
    auto& h = hub.world().HomeController;
    h.Money = c.money;
    h.Diamond = c.gems;
    hub.call(c.op);
    EXPECT_EQ(h.Money, c.wantMoney) << c.op << " " << c.money;
    EXPECT_EQ(h.Diamond, c.wantGems) << c.op << " " << c.money;
    EXPECT_FALSE(hub.shown("CheckMoneyUI")) << "an exchange never shows the popup";
    for (const auto& i : c.icons) EXPECT_TRUE(hub.shown(i)) << i;
    hub.seconds(0.6);
    for (const auto& i : c.icons) EXPECT_FALSE(hub.shown(i)) << i << " still shown";
  }
}

// Icons of one family share their hiding: the routine started by the first reward also clears the
// icon of the second. The second icon comes 0.25 s later and is gone by 0.55 s, so it is seen for
// about 0.3 s and not for its own half second.
TEST(Wallet, TheFirstHideRoutineTakesEveryIconOfItsFamily) {
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  // Twelve fish are enough for both the reward at 1 and the one at 10, which pay 100 + 200 = 300.
  w.DataSave.FishCaught = 12;
  hub.call("GetFristFish1");
  hub.seconds(0.25);
  hub.call("GetFristFish10");
  EXPECT_TRUE(hub.shown("IconAddMoney[0]"));
  EXPECT_TRUE(hub.shown("IconAddMoney[1]"));
  // This is 0.45 s after the first reward, just before its routine ends.
  hub.seconds(0.2);
  EXPECT_TRUE(hub.shown("IconAddMoney[1]"));
  hub.seconds(0.1);  // the first routine ends
  EXPECT_FALSE(hub.shown("IconAddMoney[0]"));
  EXPECT_FALSE(hub.shown("IconAddMoney[1]"));
  EXPECT_EQ(w.HomeController.Money, 300);
}

// Follows the popup to the coin shop, turns the shop's pages and closes it. The balances at the
// end are the sum of two direct grants, which show no icon.
TEST(Wallet, CoinShopPagesAndThePopup) {
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  hub.call("CheckMoney");
  EXPECT_TRUE(hub.shown("CheckMoneyUI"));
  hub.press("CheckMoneyBuyButton");
  EXPECT_FALSE(hub.shown("CheckMoneyUI"));
  EXPECT_TRUE(hub.shown("MoneyUI"));
  EXPECT_TRUE(hub.shown("BuyPage1"));
  // clickReady is off while the shop is open and must come back when it closes, or the hub would
  // stay blocked after a visit.
  EXPECT_FALSE(w.HomeController.clickReady);
  // Opening a page has to close the one before it, so all four are checked after each call.
  for (int page = 1; page <= 4; ++page) {
    hub.call("OpenBuyPage" + std::to_string(page));
    for (int other = 1; other <= 4; ++other)
      EXPECT_EQ(hub.shown("BuyPage" + std::to_string(other)), other == page) << page << "/" << other;
  }
  hub.press("CloseBuyMoneyButton");
  EXPECT_FALSE(hub.shown("MoneyUI"));
  EXPECT_TRUE(w.HomeController.clickReady);

  hub.call("MakeMoney");
  hub.call("TestGameMakeAll");
  EXPECT_EQ(w.HomeController.Money, 10100);
  EXPECT_EQ(w.HomeController.Diamond, 10);
  EXPECT_EQ(w.HomeController.Food, 100);
  EXPECT_FALSE(hub.shown("IconAddMoney[0]"));
  // The label is read only after a frame, since the grants change the balance and not the text.
  hub.engine().frame();
  EXPECT_EQ(hub.text("MoneyShopText"), "10100");
}

// The forwarder is the name of an operation of the data manager. The three amounts are what it
// adds, and a 0 means that balance must stay as it was.
struct GrantCase {
  const char* forwarder;
  int coins, gems, food;
  std::vector<std::string> icons;
};

// The hub starts with 7 coins, so a grant that set the balance in place of adding to it would be
// noticed: the starter package must give 1007, not 1000.
TEST(Wallet, BundleGrantsThroughTheDataManager) {
  const GrantCase cases[] = {
      {"AddStarterPackage", 1000, 10, 100, {"IconAddMoney[9]", "IconAddGem[5]", "IconAddFood[8]"}},
      {"AddDiamondPackage", 0, 100, 0, {"IconAddGem[10]"}},
      {"AddLv3Package", 2000, 20, 50, {"IconAddMoney[10]", "IconAddGem[6]", "IconAddFood[7]"}},
      {"AddLv4Package", 5000, 30, 100, {"IconAddMoney[13]", "IconAddGem[7]", "IconAddFood[8]"}},
      {"AddLv5Package", 9999, 40, 300, {"IconAddMoney[18]", "IconAddGem[8]", "IconAddFood[9]"}},
  };
  for (const GrantCase& c : cases) {
    Hub hub({{"FirstHome", 1}, {"Money", 7}});
    DataManager* dm = DataManager::Instance(hub.engine());
    ASSERT_NE(dm, nullptr);
    // The operation is looked up by its name, as a string, so a renamed or unregistered forwarder
    // stops the test here with its name in the message.
    const OpInfo* op = dm->classInfo().op(c.forwarder);
    ASSERT_NE(op, nullptr) << c.forwarder;
    op->call(*dm);
    const auto& h = hub.world().HomeController;
    EXPECT_EQ(h.Money, 7 + c.coins) << c.forwarder;
    EXPECT_EQ(h.Diamond, c.gems) << c.forwarder;
    EXPECT_EQ(h.Food, c.food) << c.forwarder;
    for (const auto& i : c.icons) EXPECT_TRUE(hub.shown(i)) << c.forwarder << " " << i;
    hub.engine().frame();
    // The fallback of -1 is no possible balance, so a key that was not written cannot pass for a
    // stored one.
    EXPECT_EQ(hub.world().prefs.getInt("Money", -1), 7 + c.coins) << "a grant is stored in its frame";
    EXPECT_EQ(hub.world().prefs.getInt("Diamond", -1), c.gems);
  }
}

// Both levels start at 3 and must reach 4: the bundle adds one level even past the top one on
// sale. It also sets the six boat fields to 1.
TEST(Wallet, StarterBundleRaisesStoveAndFarmWithoutCap) {
  Hub hub({{"FirstHome", 1}, {"Stove", 3}, {"Farm", 3}});
  hub.call("StarterChange");
  const auto& d = hub.world().DataSave;
  EXPECT_EQ(d.Stove, 4);
  EXPECT_EQ(d.Farm, 4);
  for (int v : {d.Rod2, d.RodChange, d.Tank2, d.TankChange, d.Engine2, d.EngineChange}) EXPECT_EQ(v, 1);
  hub.engine().frame();
  // Level 4 shows as the top level.
  EXPECT_TRUE(hub.shown("KitchenBase"));
  EXPECT_TRUE(hub.shown("Kitchen[2]"));
  EXPECT_FALSE(hub.shown("Kitchen[0]"));
  EXPECT_TRUE(hub.shown("IconCookButton"));
  EXPECT_TRUE(hub.shown("RodBoat[1]"));
  EXPECT_TRUE(hub.enabled("Go200mButton"));
}

// The grant is made with another scene loaded and must still reach the balance in the world, where
// the hub finds it later. Add(1) is the grant of 100 gems.
TEST(Wallet, AGrantOutsideTheHubStillLands) {
  Hub hub({{"FirstHome", 1}});
  ASSERT_TRUE(hub.engine().loadScene("Main"));
  hub.engine().frame();
  DataManager* dm = DataManager::Instance(hub.engine());
  dm->Add(1);
  EXPECT_EQ(hub.world().HomeController.Diamond, 100);
}

TEST(Wallet, OneDataManagerAtATime) {
  Hub hub({{"FirstHome", 1}});
  DataManager* first = DataManager::Instance(hub.engine());
  EXPECT_EQ(first, hub.engine().findObjectOfType<DataManager>());
  // The second manager gets an object of its own, so the test can tell by name that the whole
  // object is removed, not just its controller.
  GameObject& extra = hub.engine().createObject("ExtraDataManager");
  hub.engine().addController(extra, "DataManager");
  hub.engine().frame();
  EXPECT_EQ(hub.engine().find("ExtraDataManager"), nullptr) << "a second instance removes itself";
  EXPECT_EQ(DataManager::Instance(hub.engine()), first);
  // A new visit of the hub brings its own instance; the old one went with its scene.
  hub.enterHome();
  // The pointer is fetched again because the first one belonged to the scene that was left. Add(0)
  // then pays 1000 coins and shows its icon, which proves that the new instance is wired to the
  // new hub.
  DataManager* again = DataManager::Instance(hub.engine());
  ASSERT_NE(again, nullptr);
  again->Add(0);
  EXPECT_EQ(hub.world().HomeController.Money, 1000);
  EXPECT_TRUE(hub.shown("IconAddMoney[9]"));
}

// One row ties a reward operation to the DataSave counter that unlocks it, the counter value it
// needs, the coins it pays, the scene objects it changes and the preference key that remembers it.
struct AchievementCase {
  const char* op;
  const char* counter;
  int enableAt;
  int coins;
  const char* button;
  const char* row;
  const char* mark;
  const char* flag;
};
// The strings are lookup keys for operations, fields, objects and preferences, so their spelling
// must match those exactly, odd or not. The first two rows share the counter FishCaught, which the
// restart test has to allow for.
constexpr AchievementCase kAchievements[] = {
    {"GetFristFish1", "FishCaught", 1, 100, "FishCaught1Button", "FishCaught1ButtonObject", "FishCaught1CheckPoint",
     "getFishCaught1"},
    {"GetFristFish10", "FishCaught", 10, 200, "FishCaught10Button", "FishCaught10ButtonObject",
     "FishCaught10CheckPoint", "getFishCaught10"},
    {"GetCookFrist", "CookFristTime", 1, 300, "CookFristButton", "CookFristButtonObject", "CookFristCheckPoint",
     "getCookFrist"},
    {"GetFirstDive", "FirstDive", 1, 400, "BastCookOneStarButton", "BastFirstDiveButtonObject",
     "BastFirstDiveCheckPoint", "getFirstDive"},
    {"GetDeliveryFristTime", "DeliveryFristTime", 1, 500, "DeliveryFristTimeButton", "DeliveryFristTimeButtonObject",
     "DeliveryFristTimeCheckPoint", "getDeliveryFristTime"},
    {"GetHarvestFristTime", "HarvestFristTime", 1, 600, "HarvestFristTimeButton", "HarvestFristTimeButtonObject",
     "HarvestFristTimeCheckPoint", "getHarvestFristTime"},
    {"GetExchangeFristTime", "ExchangeFristTime", 1, 700, "ExchangeFristTimeButton", "ExchangeFristTimeButtonObject",
     "ExchangeFristTimeCheckPoint", "getExchangeFristTime"},
};

// Each button is tried one below its threshold and at it, for example 9 and 10 fish. Then the
// counter drops to 0 and the button must stay enabled, so the state is latched and not worked out
// anew from the counter.
TEST(Achievements, EnabledAtTheirThresholdAndNeverDisabledAgain) {
  for (const AchievementCase& a : kAchievements) {
    Hub hub({{"FirstHome", 1}});
    int* counter = hub.world().intField("DataSave", a.counter);
    *counter = a.enableAt - 1;
    hub.engine().frame();
    EXPECT_FALSE(hub.enabled(a.button)) << a.op;
    *counter = a.enableAt;
    hub.engine().frame();
    EXPECT_TRUE(hub.enabled(a.button)) << a.op;
    *counter = 0;
    hub.engine().frame();
    EXPECT_TRUE(hub.enabled(a.button)) << a.op;
  }
}

// A restart is played by two hubs that use the same data directory, one after the other. The first
// collects a reward and saves; the second must show the row gone and the mark in its place.
TEST(Achievements, CollectedRewardsStayCollectedAfterARestart) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "hd-home-XXXXXX").string();
  // mkdtemp writes the final name over the X characters in place, so it needs the string's own
  // buffer, and dir may be taken from it only afterwards.
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const std::filesystem::path dir = tmpl;
  for (const AchievementCase& a : kAchievements) {
    // Removing the data gives each achievement an empty start, or the rewards of earlier rows
    // would show as collected.
    std::filesystem::remove_all(dir / "data");
    {
      // The inner block ends the life of this hub before the second one opens the same directory.
      Hub hub({{"FirstHome", 1}}, dir / "data");
      *hub.world().intField("DataSave", a.counter) = a.enableAt;
      hub.engine().frame();
      hub.press("AwardButton");
      hub.press(a.button);
      EXPECT_EQ(hub.world().HomeController.Money, a.coins) << a.op;
      EXPECT_FALSE(hub.shown(a.row)) << a.op;
      EXPECT_TRUE(hub.shown(a.mark)) << a.op;
      hub.home->SaveData();
    }
    // No starting values are given, so what this hub knows comes from the saved data.
    Hub again({}, dir / "data");
    again.call("AwardOpen");
    EXPECT_FALSE(again.shown(a.row)) << a.op << " after a restart";
    EXPECT_TRUE(again.shown(a.mark)) << a.op << " after a restart";
    EXPECT_EQ(again.world().prefs.getInt(a.flag, 0), 1);
    // Rows with the same counter are left out: with 10 fish saved for the second reward, the
    // button of the first is rightly enabled too.
    for (const AchievementCase& other : kAchievements)
      if (std::string(other.row) != a.row && std::string(other.counter) != a.counter) {
        EXPECT_TRUE(again.shown(other.row)) << other.op;
        EXPECT_FALSE(again.enabled(other.button)) << other.op << " was never earned";
      }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hd::testing

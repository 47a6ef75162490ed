// What the hub tells the player without being asked: badges on the menu
// icons, and a reason wherever a button leads nowhere.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "state/world.h"
#include "support/home.h"

namespace hd::testing {
namespace {

using Prefs = std::vector<std::pair<const char*, int>>;

// A hub past the welcome, entered with these stored values.
void enter(Hub& hub, const Prefs& prefs) {
  // The values go in before the scene is entered, so whatever the hub reads on entry already sees
  // them. The two frames let per-frame code settle before the first check.
  for (auto& [k, v] : prefs) hub.world().prefs.setInt(k, v);
  hub.enterHome();
  hub.engine().frames(2);
}

// Each case describes two worlds for one icon. The due values must raise this badge and none of
// the other badges in the table, because the test checks those too. The notDue values must still
// show the icon itself.
struct BadgeCase {
  const char* what;
  const char* badge;
  Prefs due;     // the badge shows
  Prefs notDue;  // the same icon shown, nothing waiting: no badge
};

// Each notDue set differs from its due set by a single value, which pins the threshold: the crop
// is ripe at Farm1Day 5 but not at 3, the cat is back at Diving1Day 2 but not at 1, and the
// exchange order lacks only the mushroom.
const BadgeCase kBadgeCases[] = {
    {"an earned reward", "AwardBadge", {{"FishCaught", 1}}, {{"FishCaught", 1}, {"getFishCaught1", 1}}},
    {"a ripe crop",
     "HarvestBadge",
     {{"Farm", 1}, {"PlantMushroom1", 1}, {"Farm1Plant", 1}, {"Farm1Day", 5}},
     {{"Farm", 1}, {"PlantMushroom1", 1}, {"Farm1Plant", 1}, {"Farm1Day", 3}}},
    {"the cat back from a dive",
     "CatBadge",
     {{"Survey1", 1}, {"GetItem", 1}, {"Diving1Day", 2}},
     {{"Survey1", 1}, {"GetItem", 1}, {"Diving1Day", 1}}},
    {"a dish for the delivery bird", "DeliveryBadge", {{"Endofday", 6}, {"Sashimi", 1}}, {{"Endofday", 6}}},
    {"vegetables for an exchange order",
     "ExchangeBadge",
     {{"Endofday", 5}, {"PepperNumber", 1}, {"MushroomNumber", 1}},
     {{"Endofday", 5}, {"PepperNumber", 1}}},
};

TEST(HubBadges, EachBadgeShowsExactlyWhileItsThingWaits) {
  for (const BadgeCase& c : kBadgeCases) {
    SCOPED_TRACE(c.what);
    Hub on({{"FirstHome", 1}});
    enter(on, c.due);
    EXPECT_TRUE(on.shown(c.badge));
    // Only its own badge: the others have nothing to say.
    for (const BadgeCase& other : kBadgeCases)
      if (&other != &c) {
        EXPECT_FALSE(on.shown(other.badge)) << other.badge;
      }

    // The second half uses a fresh hub, so nothing stored for the due case can leak into this one.
    Hub off({{"FirstHome", 1}});
    enter(off, c.notDue);
    // A badge also counts as not shown when its whole icon is hidden. The parent is therefore
    // checked first, so that the last expectation can only pass because of the badge itself.
    GameObject* badge = off.find(c.badge);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(IsActive(badge->parent())) << "the icon is there";
    EXPECT_FALSE(off.shown(c.badge));
  }
}

// Ten fish make two rewards due at once, the one for the first fish and the one for ten. They
// share one badge, so collecting the first must leave it on and only the second clears it.
TEST(HubBadges, RewardBadgeGoesOnceCollected) {
  Hub hub({{"FirstHome", 1}});
  enter(hub, {{"FishCaught", 10}});
  EXPECT_TRUE(hub.shown("AwardBadge"));
  hub.call("GetFristFish1");
  hub.engine().frame();
  EXPECT_TRUE(hub.shown("AwardBadge")) << "the ten-fish reward still waits";
  hub.call("GetFristFish10");
  hub.engine().frame();
  EXPECT_FALSE(hub.shown("AwardBadge"));
}

TEST(HubBadges, ADishCookedInAClosedKitchenWaitsWithABadge) {
  Hub hub({{"FirstHome", 1}, {"Stove", 1}, {"RiceNumber", 1}, {"SeaweedNumber", 1}});
  hub.call("CookOpen");
  hub.engine().frame();
  hub.press("RiceBallButton");
  // The kitchen closes while the rice ball is still cooking, so the dish has to finish with no
  // panel open. The 3.2 seconds outlast the cooking time.
  hub.call("CookClose");
  hub.engine().frame();
  EXPECT_FALSE(hub.shown("CookBadge")) << "still cooking";
  hub.seconds(3.2);
  EXPECT_TRUE(hub.shown("CookBadge"));
  hub.call("CookOpen");
  hub.engine().frame();
  hub.press("RiceBallOkButton");
  hub.engine().frame();
  EXPECT_FALSE(hub.shown("CookBadge"));
}

TEST(HubBadges, CatReadyMarkSitsOnTheCatThatIsShown) {
  Hub hub({{"FirstHome", 1}});
  enter(hub, {{"Survey3", 1}, {"GetItem", 1}, {"Diving1Day", 2}});
  ASSERT_TRUE(hub.shown("CatReadyMark"));
  GameObject* cat = hub.find("CatDig");
  ASSERT_TRUE(IsActive(cat));
  // Smaller y is higher on the screen. For a cat 80 wide and 100 high at (300, 400), the mark may
  // lie from x 260 to 340 and from y 300 up to, but not including, 400.
  const Vec2 m = hub.find("CatReadyMark")->worldPos();
  const Vec2 c = cat->worldPos();
  EXPECT_LE(std::abs(m.x - c.x), cat->size.x / 2) << "over the cat, not beside it";
  EXPECT_LT(m.y, c.y) << "above its middle";
  EXPECT_GE(m.y, c.y - cat->size.y) << "close to its head";
}

// ---- dead ends

TEST(HubDeadEnds, NotEnoughSaysHowMuchIsMissing) {
  struct Case {
    Prefs prefs;
    const char* open;  // a panel to open first, or null
    const char* press;
    const char* text;
  };
  // The amount named is the price less what the player holds: 2000 - 500 = 1500 coins, 1000 - 999
  // = 1 coin, 10 - 3 = 7 food. The middle row is the tightest shortfall, a single coin.
  const Case cases[] = {
      {{{"Money", 500}}, "BuyItemOpen", "BuyEngine2Button", "Not enough coins: 1500 more needed"},
      {{{"Money", 999}, {"Stove", 1}}, "KitchenOpen", "BuyStoveButton[1]", "Not enough coins: 1 more needed"},
      {{{"Food", 3}}, "DivingOpen", "SurveyButton2", "Not enough food: 7 more needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    Hub hub({{"FirstHome", 1}});
    enter(hub, c.prefs);
    if (c.open) hub.call(c.open);
    hub.engine().frame();
    hub.press(c.press);
    EXPECT_TRUE(hub.shown("CheckMoneyUI"));
    EXPECT_EQ(hub.text("CheckMoneyText"), c.text);
  }
  // The plain popup, from a scene button, does not repeat an older shortfall.
  Hub hub({{"FirstHome", 1}});
  // This leaves a shortfall text behind in the popup. CheckMoney opens the same popup without an
  // amount and has to replace that text.
  hub.home->NotEnough(2000, false);
  hub.call("CloseCheckMoney");
  hub.call("CheckMoney");
  EXPECT_EQ(hub.text("CheckMoneyText"), "Not enough!");
}

TEST(HubDeadEnds, FarGroundSaysWhatOpensIt) {
  struct Case {
    Prefs prefs;
    bool enabled;
    const char* note;  // null: no note
  };
  // The rows follow the player's progress: engine 2 not owned, owned but not in use, then in use.
  // Only the last enables the button, and the note disappears with it.
  const Case cases[] = {
      {{}, false, "Needs engine 2"},
      {{{"Engine2", 1}, {"EngineChange", 0}}, false, "Put engine 2 in use"},
      {{{"Engine2", 1}, {"EngineChange", 1}}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note ? c.note : "open");
    Hub hub({{"FirstHome", 1}});
    enter(hub, c.prefs);
    hub.press("StartButton");
    hub.engine().frame();
    EXPECT_EQ(hub.enabled("Go200mButton"), c.enabled);
    EXPECT_EQ(hub.shown("Go200mNote"), c.note != nullptr);
    if (c.note) {
      EXPECT_EQ(hub.text("Go200mNote"), c.note);
    }
  }
}

TEST(HubDeadEnds, LotteryWithoutTrashSaysSo) {
  Hub hub({{"FirstHome", 1}});
  // A single piece of trash allows exactly one spin, so the note has to appear after that spin and
  // not before.
  enter(hub, {{"Endofday", 3}, {"TrashScore", 1}});
  hub.call("LoteryOpen");
  hub.engine().frame();
  EXPECT_FALSE(hub.shown("LoteryNoTrashText"));
  hub.press("LoterySpinButton");
  hub.engine().frame();
  EXPECT_FALSE(hub.shown("LoteryNoTrashText")) << "not while the last piece turns the wheel";
  hub.seconds(3);
  EXPECT_EQ(hub.world().Player.TrashScore, 0);
  EXPECT_TRUE(hub.shown("LoteryNoTrashText"));
}

TEST(HubDeadEnds, ThePanelOfTheOtherSurveySaysTheCatIsAway) {
  struct Case {
    Prefs prefs;
    const char* panel;
    const char* note;  // the note on that panel, or null for none
    const char* text;
  };
  // The days left are the trip's length less its day counter. Survey1 is back at 2, so counter 1
  // leaves 1 day; Survey2 and Survey4 are back at 3, so counters 1 and 2 leave 2 days and 1 day.
  // The wording also switches between "day" and "days".
  const Case cases[] = {
      {{{"Survey1", 1}, {"GetItem", 1}, {"Diving1Day", 1}},
       "MiningOpen",
       "CatAwayDigNote",
       "The cat is away diving: back in 1 day"},
      {{{"Survey2", 1}, {"GetItem", 1}, {"Diving2Day", 1}},
       "MiningOpen",
       "CatAwayDigNote",
       "The cat is away diving: back in 2 days"},
      {{{"Survey1", 1}, {"GetItem", 1}, {"Diving1Day", 2}},
       "MiningOpen",
       "CatAwayDigNote",
       "The cat is back: collect its finds in the diving panel"},
      {{{"Survey4", 1}, {"GetItem", 1}, {"Diving2Day", 2}},
       "DivingOpen",
       "CatAwayDiveNote",
       "The cat is away digging: back in 1 day"},
      {{}, "MiningOpen", nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Hub hub({{"FirstHome", 1}});
    enter(hub, c.prefs);
    hub.call(c.panel);
    hub.engine().frame();
    // Both notes are checked in every case, so a note on the wrong panel fails too. The null test
    // comes first because a null note must not reach the string comparison.
    for (const char* n : {"CatAwayDigNote", "CatAwayDiveNote"})
      EXPECT_EQ(hub.shown(n), c.note && std::string(n) == c.note) << n;
    if (c.note) {
      EXPECT_EQ(hub.text(c.note), c.text);
    }
  }
}

TEST(HubDeadEnds, BundleButtonsShowTheirPriceOrAClosedStore) {
  for (bool open : {false, true}) {
    Hub hub({{"FirstHome", 1}});
    // The setting is changed before the hub is entered again, so the button labels are built with
    // it.
    hub.world().settings.store_test_purchases = open;
    hub.enterHome();
    for (const char* b : {"StarterButton", "GemPackButton", "Lv3Button", "Lv4Button", "Lv5Button"}) {
      const std::string t = hub.text(b);
      // Searching backwards from position 0 can only match at the start, so this is a prefix test:
      // 0 when the label begins with the text, npos otherwise.
      EXPECT_EQ(t.rfind(open ? "Buy · US$ " : "Store closed", 0), 0u) << b << ": " << t;
    }
    EXPECT_EQ(hub.text("Lv5Button"), open ? "Buy · US$ 9.99" : "Store closed");
  }
}

TEST(HubDeadEnds, ShopOffersOnlyTabsWithSomethingBehindThem) {
  Hub hub({{"FirstHome", 1}});
  hub.call("BuyItemOpen");
  hub.engine().frame();
  for (const char* t : {"BuyEngineTab", "BuyRodTab", "BuyTankTab"}) EXPECT_TRUE(hub.shown(t)) << t;
  // These two pages have no visible tab, although the layer tests still open them through their
  // operations.
  for (const char* t : {"BuyBaitTab", "BuyHatTab"}) EXPECT_FALSE(hub.shown(t)) << t;
}

}  // namespace
}  // namespace hd::testing

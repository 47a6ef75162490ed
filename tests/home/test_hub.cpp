// The hub's scene start, day layout, panels and harbour taps.
#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "state/world.h"
#include "support/home.h"

namespace hd::testing {
namespace {

// Runs the hub scene in a harness and compares what the player would see with the world's state
// behind it. Tests start a Hub or Home from a map of stored values, act through button presses,
// named operations, keys or pointer events, run frames, then read back object visibility, label
// texts and fields by name. The state most of them share is clickReady, the gate that decides
// whether harbour figures answer: opening a panel shuts it and closing one opens it again. Taps
// that got through are counted from the world's log, and taking the recent lines empties it, so a
// test discards earlier lines before it counts.
int hits(World& w) {
  auto lines = w.log.takeRecent();
  return static_cast<int>(std::count(lines.begin(), lines.end(), std::string("---> Hit: ")));
}

// Tab moves the focus ring on until it reaches `name` (or gives up).
void tabTo(Engine& e, std::string_view name) {
  // The check comes before the key, so a ring already on the name does not move. Down and up each
  // get their own frame, which makes every pass a separate press. After 40 passes it returns
  // without failing, so a caller has to check focusTarget itself, which may also be null.
  for (int i = 0; i < 40 && !(e.focusTarget() && e.focusTarget()->name == name); ++i) {
    e.keyDown(Key::Next);
    e.frame();
    e.keyUp(Key::Next);
    e.frame();
  }
}

// An empty store means a new game: day 1, spring, and the welcome chain in front of the harbour.
// The chain runs welcome, first page, second page, gift, and the gate stays shut until the gift is
// accepted.
TEST(HomeNewGame, WelcomeGatesTheHarbourUntilTheGiftAndTheStoreStaysEmpty) {
  Hub hub;
  World& w = hub.world();
  EXPECT_EQ(w.HomeController.Endofday, 1);
  EXPECT_EQ(hub.text("ShowDateText"), "Day 1");
  EXPECT_EQ(hub.text("SeasonText"), "Spring");
  EXPECT_TRUE(hub.shown("FirstHomeUI"));
  EXPECT_FALSE(hub.shown("PopupHomeMassage"));
  EXPECT_FALSE(w.HomeController.clickReady);
  // No tips on the first day: the scene's own greeting stays.
  EXPECT_EQ(hub.text("PeopleTipText").rfind("Thomas: Good morning", 0), 0u);

  // The boat does not answer while the welcome shows.
  hub.engine().touchBegin(hub.object("Boat").worldPos());
  hub.engine().frames(2);
  EXPECT_FALSE(hub.shown("SelectButton"));
  EXPECT_EQ(hits(w), 0);

  hub.press("FirstHomeButton");
  EXPECT_FALSE(hub.shown("FirstHomeUI"));
  EXPECT_TRUE(hub.shown("PopupHomeMassageFirst1"));
  hub.press("First1Next");
  EXPECT_TRUE(hub.shown("PopupHomeMassageFirst2"));
  EXPECT_FALSE(hub.shown("PopupHomeMassageFirst1"));
  hub.press("First2Next");
  EXPECT_TRUE(hub.shown("PopupGiftItem"));
  hub.press("GiftAcceptButton");
  EXPECT_FALSE(hub.shown("PopupHomeMassageFirst"));
  EXPECT_TRUE(w.HomeController.clickReady);
  // This value is the mark that the welcome is over. Stored under the same name, it is what other
  // tests seed with 1 to start with the harbour already open.
  EXPECT_EQ(hub.home->FirstHome, 1);
  EXPECT_EQ(w.HomeController.Money, 500);
  EXPECT_EQ(w.HomeController.Food, 20);
  const auto& d = w.DataSave;
  // The gift holds one of each of these six items. They are checked in the live state here and,
  // for a sample, in the store further down.
  for (int v : {d.MushroomSeed, d.CarrotSeed, d.PepperSeed, d.OilNumber, d.WasabiNumber, d.ButterNumber})
    EXPECT_EQ(v, 1);
  EXPECT_TRUE(hub.shown("IconAddMoney[4]"));
  EXPECT_TRUE(hub.shown("IconAddFood[3]"));
  EXPECT_EQ(hub.text("IconAddMoney[4]"), "+500");
  // Money already holds 500, but its label is printed while a frame runs, so one is needed before
  // the text can be read.
  hub.engine().frame();
  EXPECT_EQ(hub.text("MoneyText"), "500");

  // The gift is in the store by the end of the frame it was accepted in.
  EXPECT_EQ(w.prefs.getInt("FirstHome", 0), 1);
  EXPECT_EQ(w.prefs.getInt("MushroomSeed", 0), 1);
  EXPECT_EQ(w.prefs.getInt("Money", 0), 500);
}

// The hub's counters are printed again only when their numbers change: each
// change within one visit shows on the next frame.
TEST(HomeCounters, FollowEveryChangeWithinAVisit) {
  Hub hub({{"FirstHome", 1}});  // past the welcome, whose dialog holds the harbour shut
  World& w = hub.world();
  struct Step {
    int money, day;
    bool ready;
  };
  // The rows change different numbers on purpose. From the first to the second only the day moves,
  // so the labels must follow it although money stays at 120. The third changes money to 7 and
  // shuts the gate, and the fourth changes the gate alone. A print that watched only some of these
  // values would leave an old text in one of the rows.
  for (const Step& s : {Step{120, 1, true}, Step{120, 2, true}, Step{7, 2, false}, Step{7, 2, true}}) {
    w.HomeController.Money = s.money;
    w.HomeController.Endofday = s.day;
    w.HomeController.clickReady = s.ready;
    // One more than the money, so 121 beside 120: a pepper label that showed the money by mistake
    // would not match.
    w.DataSave.PepperNumber = s.money + 1;
    hub.engine().frame();
    EXPECT_EQ(hub.text("MoneyText"), std::to_string(s.money));
    EXPECT_EQ(hub.text("MoneyShopText"), std::to_string(s.money));
    EXPECT_EQ(hub.text("ShowDateText"), "Day " + std::to_string(s.day));
    EXPECT_EQ(hub.text("ClickReadyText"), s.ready ? "True" : "False");
    EXPECT_EQ(hub.text("PepperText"), std::to_string(s.money + 1));
  }
}

// The player panel names the festival entry, place and trophy in words: a
// stored code of 0 reads as nothing yet, never as a number.
TEST(HomeCounters, ThePlayerPanelSaysTheFestivalRowsInWords) {
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  struct Step {
    int entry, rank, trophy;
    const char *entryText, *rankText, *trophyText;
  };
  // The last row covers codes beyond the known ones: entry 11, place 5 and trophy 2 read just like
  // 0, while entry 10, place 1 and trophy 1 in the row before still have words of their own. The
  // second row mixes set and unset values, which shows that each label follows its own field.
  for (const Step& s : {Step{0, 0, 0, "None yet", "None yet", "Not yet"}, Step{3, 2, 0, "Potato", "2nd", "Not yet"},
                        Step{10, 1, 1, "Bell pepper", "1st", "Won"}, Step{11, 5, 2, "None yet", "None yet", "Not yet"}}) {
    SCOPED_TRACE(s.entryText);
    w.HomeController.FestivalVegetableChoose = s.entry;
    w.DataSave.RankingVegetable = s.rank;
    w.HomeController.Trophy1 = s.trophy;
    hub.engine().frame();
    EXPECT_EQ(hub.text("FestivalVegetableChooseText"), s.entryText);
    EXPECT_EQ(hub.text("RankingVegetableText"), s.rankText);
    EXPECT_EQ(hub.text("Trophy1Text"), s.trophyText);
  }
}

// Only the craftsman answers as the craftsman: the townsfolk standing on the
// quay on other days are people, not a second way into his dialog.
TEST(HomeStart, OnlyTheCraftsmanOpensTheCraftsmansDialog) {
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    // Who stands on the quay is laid out when the scene starts, so each weekday needs a hub of its
    // own.
    Hub hub({{"FirstHome", 1}, {"Endofday", day}});
    // Being tappable as the craftsman takes three things together: active, with a collider, and
    // tagged HomePeople. Figures that lack one of them are passed over.
    for (GameObject* o : hub.engine().screenOrder())
      if (IsActive(o) && o->collider && o->tag == "HomePeople") {
        EXPECT_EQ(o->name, "Craftsman");
      }
  }
}

// With the sound off the volume bars are greyed; with no sound device at all
// (as here, headless) the panel says so.
TEST(HomeSettings, SoundOffGreysTheBarsAndNoDeviceIsToldPlainly) {
  Hub hub({{"FirstHome", 1}});
  hub.call("SettingOpen");
  hub.engine().frame();
  EXPECT_TRUE(hub.shown("NoSoundNote"));
  // Taken while the sound is still on, as the reference for both passes below.
  const Color on = hub.object("MusicSlider").image->color;
  // The button is pressed once in each pass, so the value names the state after the press: the
  // first press mutes, the second brings the sound back. The order of the two values therefore
  // matters.
  for (const bool muted : {true, false}) {
    SCOPED_TRACE(muted);
    hub.press("MuteButton");
    EXPECT_EQ(hub.text("MuteButton"), muted ? "Sound: off" : "Sound: on");
    for (const char* bar : {"MusicSlider", "EffectsSlider"}) {
      const Color c = hub.object(bar).image->color;
      EXPECT_EQ(c == on, !muted) << bar;
      // Equal red, green and blue mean grey. The comparison with muted works both ways, so in the
      // second pass the restored colour must also not be a grey.
      EXPECT_EQ(c.r == c.g && c.g == c.b, muted) << bar << ": grey while off";
    }
  }
}

// Tab visits the harbour's figures too: the left menu column first, then the
// harbour and its bottom row in reading order, then the right menu column;
// Accept on a figure taps it.
TEST(HomeKeys, TabReachesTheHarboursFiguresInReadingOrder) {
  // Day 2 is the gardener's weekday, which puts PeopleHomeGardener on the quay for the order
  // checks.
  Hub hub({{"FirstHome", 1}, {"Endofday", 2}});
  Engine& e = hub.engine();
  // The day's message is open at the start and has to go before the harbour's own candidates are
  // read.
  hub.press("GrowMassageCloseButton");
  std::vector<std::string> order;
  for (const GameObject* o : e.focusCandidates()) order.push_back(o->name);
  // Gives the place of a name in the visiting order. An unknown name fails the expectation but the
  // lambda still returns, with the size of the list, so the comparisons that follow run on that
  // value.
  auto at = [&](const char* n) {
    const auto it = std::find(order.begin(), order.end(), n);
    EXPECT_NE(it, order.end()) << n << " is never visited";
    return it - order.begin();
  };
  const std::vector<const char*> harbour = {"Craftsman", "PeopleHomeGardener", "HomePlayer", "CatPlayer", "Boat",
                                            "FishCageObject", "StartButton"};
  // The columns are pinned by one button each: IconPlantButton stands for the left one and Menu
  // for the right. Each figure must fall between the two.
  for (const char* f : harbour) {
    SCOPED_TRACE(f);
    EXPECT_GT(at(f), at("IconPlantButton")) << "after the left column";
    EXPECT_LT(at(f), at("Menu")) << "before the right column";
  }
  EXPECT_LT(at("HomePlayer"), at("CatPlayer")) << "left to right in a row";
  EXPECT_LT(at("Craftsman"), at("PeopleHomeGardener")) << "top to bottom";
  EXPECT_LT(at("Menu"), at("PlayerInfoButton")) << "a column top to bottom";
  // Accept taps the figure in focus.
  tabTo(e, "Craftsman");
  ASSERT_NE(e.focusTarget(), nullptr);
  e.keyDown(Key::Accept);
  e.frame();
  e.keyUp(Key::Accept);
  // The popup is looked for only after the key is up again and two more frames have run.
  e.frames(2);
  EXPECT_TRUE(hub.shown("PopupCraftmanUI"));
}

// The ring left on the shop cart moves on with the game: Go fishing gives
// way to the grounds, and the ring goes to the first of them.
TEST(HomeKeys, TheRingGoesToTheNextStepWhenTheLastOneGoes) {
  Hub hub({{"FirstHome", 1}});
  Engine& e = hub.engine();
  // With nothing stored for the day the hub starts on day 1, whose message has to be closed before
  // Tab can walk the scene.
  hub.press("HomeMassageCloseButton");
  tabTo(e, "ShopButton");
  ASSERT_NE(e.focusTarget(), nullptr);
  // tabTo gives up silently, so the name is checked here. Without it the test could start from
  // another button and say nothing about the ring leaving the cart.
  ASSERT_EQ(e.focusTarget()->name, "ShopButton");
  e.keyDown(Key::Main);  // Go fishing
  e.frame();
  e.keyUp(Key::Main);
  e.frames(2);
  ASSERT_TRUE(hub.shown("SelectButton"));
  ASSERT_NE(e.focusTarget(), nullptr);
  EXPECT_EQ(e.focusTarget()->name, "Go100mButton");
}

// A tip never sends the player to buy what they own already: with a plot
// and a stove, the rows that would tell them to buy one tell another tip.
TEST(HomeTips, NoTipAsksForWhatThePlayerOwns) {
  // Cases come in pairs with the same row and a different possession. Row 0 tells a player without
  // a farm to buy an area, and with one it gives the seed tip instead. Row 4 does the same for the
  // stove.
  const struct {
    int row, farm, stove;
    const char* label;
    const char* says;
  } cases[] = {
      {0, 0, 0, "PlantTipText", "Luna: Buy an area for planting first."},
      {0, 1, 0, "PlantTipText", "Luna: If you buy 1 bag of seeds, it can be planted 3 times."},
      {4, 0, 0, "KitchenTipText", "Ponzi: Hi! You must buy a stove before you can start cooking."},
      {4, 0, 1, "KitchenTipText", "Ponzi: Hi! Cooking gets points."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " row " + std::to_string(c.row));
    // Home is used in place of Hub because the scene must not start yet: the tip is drawn on
    // entering, so the store and the rigged number have to be in place before enterHome.
    Home h;
    h.store({{"FirstHome", 1}, {"Endofday", 3}, {"Farm", c.farm}, {"Stove", c.stove}});
    h.world().random.rig(c.row);
    h.enterHome();
    // Nothing left over proves that the rigged row was really drawn. Otherwise a matching text
    // could be luck.
    EXPECT_EQ(h.world().random.riggedLeft(), 0u);
    EXPECT_EQ(h.object(c.label).label->text(), c.says);
  }
}

// Left on any of its tabs, the farm reopens on its plots alone.
TEST(HomePanels, TheFarmReopensOnItsPlotsWhateverTabItWasLeftOn) {
  Hub hub({{"FirstHome", 1}});
  for (const char* tab : {"HarvestSeedInfo", "HarvestSeedInfo2", "ManageFloor2", "ManageFloor3"}) {
    SCOPED_TRACE(tab);
    // One hub serves all four tabs, so whatever a tab leaves behind is carried into the next
    // opening. The close at the end of the pass gives the next one a closed panel to start from.
    hub.call("HarvestOpen");
    hub.call(tab);
    hub.call("HarvestClose");
    hub.call("HarvestOpen");
    EXPECT_TRUE(hub.shown("FarmInfo"));
    for (const char* page : {"SeedsInfo", "SeedsInfo2", "Floor2Info", "Floor3Info"}) EXPECT_FALSE(hub.shown(page)) << page;
    hub.call("HarvestClose");
  }
}

// The store already holds 4 seeds and 7 oil when the gift is accepted. Both must read 1
// afterwards, where adding would give 5 and 8.
TEST(HomeStart, GiftedItemsAreSetNotAdded) {
  Hub hub({{"MushroomSeed", 4}, {"OilNumber", 7}});
  hub.call("FirstHomeOk");
  EXPECT_EQ(hub.world().DataSave.MushroomSeed, 1);
  EXPECT_EQ(hub.world().DataSave.OilNumber, 1);
}

// What one day must show. The day is the stored counter, not the weekday, and the weekday is its
// remainder by 7: 9 lays out as day 2, and 28 gives 0, the festival.
struct DayCase {
  int day;
  std::vector<std::string> figures;  // shown; every other figure hidden
  const char* icon;                  // the one day icon shown, or null
  const char* message;               // the one day message shown, or null
};

// The list to test against, not just the figures expected: each name here that a case leaves out
// must be hidden. A figure added to the scene is not checked until it is listed here.
const std::vector<std::string> kAllFigures = {
    "HomePlayer",       "HomePlayer2",    "PeopleHome",         "PeopleHome2",          "PeopleHome3",  "PeopleHome4",
    "PeopleHomeLotery", "PeopleHomeCook", "PeopleHomeGardener", "PeopleExchange",       "BirdDelivery", "FestivalMake",
    "FestivalOk",       "Brigd",          "FestivalGovernor",   "FestivalVegetibleGirl"};
const std::vector<std::string> kIcons = {"IconPlantButton", "IconLoteryButton", "IconKitChenButton", "IconExchange",
                                         "IconDeliveryButton"};
const std::vector<std::string> kMessages = {"PopupHomeMassage", "PopupLoteryMassage",   "PopupKitchenMassage",
                                            "PopupGrowMassage", "PopupDeliveryMassage", "PopupExchangeMassage"};

// Holds no state of its own; it only ties the day cases to the test below.
class DayLayout : public ::testing::TestWithParam<DayCase> {};

// Each list is checked in full, so an object that shows on the wrong day fails as surely as one
// that stays hidden. The pointer tests before the comparisons matter, since a case may carry null
// for icon or message and a string must not be compared with null.
TEST_P(DayLayout, ShowsTheVisitorsIconAndMessageOfTheWeekday) {
  const DayCase& c = GetParam();
  Hub hub({{"FirstHome", 1}, {"Endofday", c.day}});
  const std::set<std::string> want(c.figures.begin(), c.figures.end());
  for (const auto& f : kAllFigures) EXPECT_EQ(hub.shown(f), want.count(f) == 1) << f << " on day " << c.day;
  for (const auto& i : kIcons) EXPECT_EQ(hub.shown(i), c.icon && i == c.icon) << i << " on day " << c.day;
  for (const auto& m : kMessages) EXPECT_EQ(hub.shown(m), c.message && m == c.message) << m << " on day " << c.day;
  // On a festival day the festival's first popup is open, and the harbour waits for it.
  EXPECT_EQ(hub.world().HomeController.clickReady, c.day % 7 != 0);
  // The day icons come back the same after a panel closes.
  hub.call("CookOpen");
  hub.call("CookClose");
  for (const auto& i : kIcons) EXPECT_EQ(hub.shown(i), c.icon && i == c.icon) << i << " after IconCheck";
}

// The days are taken from different weeks but cover each weekday once: 1, 9, 17, 4, 26, 13 and 28
// leave 1, 2, 3, 4, 5, 6 and 0 when divided by 7. Day 29 is the extra case for the wrap. Test
// names are made from the day, so two cases with the same day would clash.
INSTANTIATE_TEST_SUITE_P(
    Week, DayLayout,
    ::testing::Values(
        DayCase{1, {"HomePlayer", "PeopleHome", "Brigd"}, nullptr, "PopupHomeMassage"},
        DayCase{9, {"HomePlayer", "PeopleHome2", "PeopleHomeGardener", "Brigd"}, "IconPlantButton", "PopupGrowMassage"},
        DayCase{
            17, {"HomePlayer", "PeopleHome2", "PeopleHomeLotery", "Brigd"}, "IconLoteryButton", "PopupLoteryMassage"},
        DayCase{
            4, {"HomePlayer", "PeopleHome2", "PeopleHomeCook", "Brigd"}, "IconKitChenButton", "PopupKitchenMassage"},
        DayCase{26, {"HomePlayer", "PeopleHome2", "PeopleExchange", "Brigd"}, "IconExchange", "PopupExchangeMassage"},
        DayCase{13,
                {"HomePlayer", "PeopleHome3", "BirdDelivery", "FestivalMake", "Brigd"},
                "IconDeliveryButton",
                "PopupDeliveryMassage"},
        DayCase{28,
                {"HomePlayer2", "FestivalGovernor", "FestivalVegetibleGirl", "PeopleHome4", "FestivalOk"},
                nullptr,
                nullptr},
        // A stored day 29 wraps into day 1 of the next season before the layout.
        DayCase{29, {"HomePlayer", "PeopleHome", "Brigd"}, nullptr, "PopupHomeMassage"}),
    [](const ::testing::TestParamInfo<DayCase>& info) { return "Day" + std::to_string(info.param.day); });

TEST(HomeStart, BirdPagesFollowTheDeliveryDays) {
  struct Case {
    int day;
    bool page1, page2;  // both start shown here, to see what the layout hides
  } cases[] = {{6, true, true}, {13, true, true}, {20, true, false}, {27, true, false}};
  for (const Case& c : cases) {
    Hub hub({{"FirstHome", 1}, {"Endofday", c.day}});
    SetActive(&hub.object("BirdDeliveryPage1"), false);
    SetActive(&hub.object("BirdDeliveryPage2"), true);
    // The layout is run again by hand, after the pages were set the opposite way to a plain
    // default, to see it both show and hide. On days 6 and 13 it must bring up page 1 and leave
    // page 2; on 20 and 27 it must hide page 2.
    hub.home->LayoutDay();
    EXPECT_EQ(hub.shown("BirdDeliveryPage1"), c.day == 6 || c.day == 13) << c.day;
    EXPECT_EQ(hub.shown("BirdDeliveryPage2"), c.page2) << c.day;
  }
}

TEST(HomeStart, SeasonWrapAndTipsFromTheSecondDay) {
  // Day 29 is one past the end of a season. Season 3 is the last, so the wrap carries all the way:
  // day 1, season 1, and year 2 becomes 3.
  Hub hub({{"FirstHome", 1}, {"Endofday", 29}, {"Season", 3}, {"Year", 2}});
  const auto& h = hub.world().HomeController;
  EXPECT_EQ(h.Endofday, 1);
  EXPECT_EQ(h.Season, 1);
  EXPECT_EQ(h.Year, 3);
  // The icons count from 0 and the seasons from 1, so season 1 lights SeasonIcon[0].
  EXPECT_TRUE(hub.shown("SeasonIcon[0]"));
  EXPECT_FALSE(hub.shown("SeasonIcon[2]"));

  Hub day2({{"FirstHome", 1}, {"Endofday", 2}, {"Season", 2}});
  // The hub has already entered the scene once, with unrigged tips. The number is set now and the
  // scene entered again, so that the second drawing of tips uses it.
  day2.world().random.rig(3);
  day2.enterHome();
  EXPECT_EQ(day2.text("SeasonText"), "Summer");
  EXPECT_TRUE(day2.shown("SeasonIcon[1]"));
  EXPECT_EQ(day2.text("PeopleTipText"), "Thomas: For cooking, most of them use vegetables.");
  EXPECT_EQ(day2.text("ExchangeTipText"),
            "Emery: Hello! You know, eating vegetables will improve your digestive system.");
}

TEST(HomeStart, CatFollowsTheSurveys) {
  struct Case {
    const char* survey;
    const char* shown;
  } cases[] = {{nullptr, "CatPlayer"}, {"Survey2", "CatDiving"}, {"Survey4", "CatDig"}};
  for (const Case& c : cases) {
    Hub hub({{"FirstHome", 1}});
    // Set through its field name while the scene is running, so the cat must change on the next
    // frame and not only at scene start. A null survey leaves all flags alone and expects the
    // plain cat.
    if (c.survey) *hub.world().intField("DataSave", c.survey) = 1;
    hub.engine().frame();
    for (const char* cat : {"CatPlayer", "CatDiving", "CatDig"})
      EXPECT_EQ(hub.shown(cat), std::string(cat) == c.shown) << cat << " with " << (c.survey ? c.survey : "none");
  }
}

// Panels of the standard set that this scene holds, with their operations.
struct PanelCase {
  const char* panel;
  const char* opener;
  const char* closer;
};
// Each row names a panel and the operations that open and close it. The test below pairs every row
// with every other in both orders, so seven rows make 42 runs, and a new row is covered without
// further code.
constexpr PanelCase kPanels[] = {
    {"BuyUI", "BuyItemOpen", "BuyItemClose"},
    {"CollectionUI", "CollectionOpen", "CollectionClose"},
    {"EventRewardUI", "AwardOpen", "AwardClose"},
    {"PlayerInfoUI", "PlayerInfoOpen", "PlayerInfoClose"},
    {"PopupCraftmanUI", "CraftManOpen", "CraftManClose"},
    {"CraftUI", "CraftOpen", "CraftClose"},
    {"OptionUI", "SettingOpen", "SettingClose"},
};

TEST(HomePanels, OpeningOneHidesTheOtherAndClosingOpensTheGate) {
  for (const PanelCase& a : kPanels)
    for (const PanelCase& b : kPanels) {
      // Both loops hold references into the same array, so equal addresses mean the same row. With
      // copies the addresses would differ and a panel would be paired with itself.
      if (&a == &b) continue;
      Hub hub({{"FirstHome", 1}});
      World& w = hub.world();
      hub.call(a.opener);
      ASSERT_TRUE(hub.shown(a.panel)) << a.opener;
      EXPECT_FALSE(w.HomeController.clickReady) << a.opener;
      hub.call(b.opener);
      EXPECT_FALSE(hub.shown(a.panel)) << b.opener << " after " << a.opener;
      EXPECT_TRUE(hub.shown(b.panel)) << b.opener;
      EXPECT_FALSE(w.HomeController.clickReady);
      // Shut by hand so that the check after the closer depends on the closer alone, even if the
      // expectation just above has failed.
      w.HomeController.clickReady = false;
      hub.call(b.closer);
      EXPECT_FALSE(hub.shown(b.panel)) << b.closer;
      EXPECT_TRUE(w.HomeController.clickReady) << b.closer;
    }
}

TEST(HomePanels, OpenersShowTheirFirstPageAndTheMenus) {
  Hub hub({{"FirstHome", 1}});
  hub.call("BuyItemOpen");
  // Leaves the shop on another page, which gives the reopening something to reset.
  hub.call("BuyTank");
  EXPECT_TRUE(hub.shown("Page4"));
  hub.call("BuyItemClose");
  hub.call("BuyItemOpen");
  EXPECT_TRUE(hub.shown("Page1"));
  EXPECT_FALSE(hub.shown("Page4"));
  EXPECT_FALSE(hub.shown("IconAdsButton")) << "hidden while a panel shows";
  EXPECT_TRUE(hub.shown("StartButton"));
  hub.call("BuyItemClose");
  EXPECT_TRUE(hub.shown("IconAdsButton"));

  // The craftsman popup leaves the ads icon as the start-buttons reset put it.
  hub.call("CraftManOpen");
  EXPECT_TRUE(hub.shown("IconAdsButton"));
}

// The HowToPlayUI object stays active after closing and only its five pages go, so its visibility
// does not tell whether the help is open. Operations are looked up by exact spelling, and these
// names differ in their capitals.
TEST(HomePanels, HowToPlayCloseHidesOnlyThePages) {
  Hub hub({{"FirstHome", 1}});
  hub.call("HowtoPlayOpen");
  EXPECT_TRUE(hub.shown("HowToPlayPage1"));
  EXPECT_FALSE(hub.shown("RightMenu"));
  EXPECT_FALSE(hub.world().HomeController.clickReady);
  hub.call("HowtoPage3");
  EXPECT_TRUE(hub.shown("HowToPlayPage3"));
  EXPECT_FALSE(hub.shown("HowToPlayPage1"));
  hub.call("HowToPlayClose");
  EXPECT_TRUE(hub.shown("HowToPlayUI"));
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(hub.shown("HowToPlayPage" + std::to_string(i)));
  EXPECT_TRUE(hub.shown("RightMenu"));
  EXPECT_TRUE(hub.world().HomeController.clickReady);
}

TEST(HomePanels, PanelsOfOtherFilesMayBeMissing) {
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  for (Panel p : {Panel::PlantUI, Panel::KitchenUI, Panel::DivingUI, Panel::LoteryUI, Panel::CalenderUI}) {
    // The case needs a panel without an object. Where the scene has one, there is nothing to check
    // here.
    if (hub.home->panelObject(p)) continue;  // merged in from its own file
    hub.call("BuyItemOpen");
    // The shop is open at this point and has shut the gate. Opening a panel that has no object
    // must still close the shop, and must open the gate again, or no panel would be left to close
    // and the harbour would stay shut.
    hub.home->OpenPanel(p);
    EXPECT_FALSE(hub.shown("BuyUI"));
    EXPECT_TRUE(w.HomeController.clickReady) << "nothing shows, so the harbour stays open";
    hub.home->ClosePanel(p);
    EXPECT_TRUE(w.HomeController.clickReady);
  }
}

TEST(HomePanels, LotteryCloseStoresTheTrashAndClearsTheBall) {
  // Day 3 is the lottery's weekday, so its icon belongs on screen and can be seen to go and come
  // back.
  Hub hub({{"FirstHome", 1}, {"Endofday", 3}});
  World& w = hub.world();
  hub.call("LoteryOpen");
  for (const char* o : {"IconLoteryButton", "LeftMenu", "RightMenu", "IconAdsButton", "Menu"})
    EXPECT_FALSE(hub.shown(o)) << o;
  w.Player.TrashScore = 6;
  w.Wheels.Ball = 3;
  hub.call("LoteryClose");
  EXPECT_EQ(w.Wheels.Ball, 0);
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(w.prefs.getInt("TrashScore", -1), 6);
  for (const char* o : {"IconLoteryButton", "LeftMenu", "RightMenu", "IconAdsButton", "Menu"})
    EXPECT_TRUE(hub.shown(o)) << o;
}

TEST(HomeControls, MainMenuTogglesAndStartShowsTheGroundChoice) {
  // Day 2 shows IconPlantButton, which lets the test see a day icon hidden by the ground choice
  // and restored afterwards.
  Hub hub({{"FirstHome", 1}, {"Endofday", 2}});
  World& w = hub.world();
  hub.press("Menu");
  EXPECT_TRUE(hub.shown("MainMenu"));
  EXPECT_FALSE(w.HomeController.clickReady);
  EXPECT_FALSE(hub.shown("IconAdsButton"));
  hub.press("Menu");
  EXPECT_FALSE(hub.shown("MainMenu"));
  EXPECT_TRUE(w.HomeController.clickReady);

  hub.press("StartButton");
  EXPECT_TRUE(hub.shown("SelectButton"));
  EXPECT_FALSE(hub.shown("StartButton"));
  EXPECT_FALSE(hub.shown("IconPlantButton"));
  // Backing out of the ground choice reopens the harbour the boat tap closed.
  w.HomeController.clickReady = false;
  hub.press("SelectBackButton");
  EXPECT_FALSE(hub.shown("SelectButton"));
  EXPECT_TRUE(w.HomeController.clickReady);
  EXPECT_TRUE(hub.shown("IconPlantButton"));
}

// ---- harbour taps

// The middle of a figure's tap area (figures in the boat leave the hull to the boat).
Vec2 tapPoint(const GameObject& o) { return o.worldPos() + (o.collider ? o.collider->offset : Vec2{}); }

// Pairs a harbour figure with the object whose appearance proves that its opener ran.
struct TapCase {
  const char* target;
  const char* opens;  // an object shown by the opener
};

// Three figures, by touch and by mouse, with the gate open and shut: twelve hubs in all, each new
// because a single opening changes the gate.
TEST(HarbourTaps, OpenOnlyWhileTheGateIsOpen) {
  const TapCase cases[] = {{"Boat", "SelectButton"},
                           {"Craftsman", "PopupCraftmanUI"},
                           {"HomePlayer", "PlayerInfoUI"}};
  for (const TapCase& c : cases)
    for (bool touch : {true, false})
      for (bool gateOpen : {true, false}) {
        Hub hub({{"FirstHome", 1}});
        World& w = hub.world();
        w.HomeController.clickReady = gateOpen;
        // Throws away what scene start has logged, so that only this tap is counted.
        w.log.takeRecent();
        const Vec2 p = tapPoint(hub.object(c.target));
        if (touch)
          hub.engine().touchBegin(p);
        else
          hub.engine().mouseDown(p);
        hub.engine().frame();
        EXPECT_EQ(hub.shown(c.opens), gateOpen) << c.target << (touch ? " touch" : " click");
        EXPECT_EQ(hits(w), gateOpen ? 1 : 0) << c.target;
        // False in both cases for different reasons: an answered tap opens something that shuts
        // the gate, and a refused one finds it shut and must leave it so.
        EXPECT_FALSE(w.HomeController.clickReady) << c.target;
      }
}

// Every harbour figure, on a day it stands there, opens its own panel.
TEST(HarbourTaps, EachFigureOpensItsPanel) {
  // The days run from 1 to 6 because on the seventh the festival popup holds the gate shut.
  // KitchenBase and FishCageObject both open CookUI, so only the page tells which of them
  // answered.
  const struct {
    const char* figure;
    int day, farm, stove, survey;
    const char* panel;
    const char* page;  // shown with the panel, or null
  } cases[] = {
      {"HomePlayer", 1, 0, 0, 0, "PlayerInfoUI", nullptr},
      {"Craftsman", 1, 0, 0, 0, "PopupCraftmanUI", nullptr},
      {"PeopleHomeGardener", 2, 0, 0, 0, "PlantUI", "PlantPage1"},
      {"PeopleHomeLotery", 3, 0, 0, 0, "LoteryUI", nullptr},
      {"PeopleHomeCook", 4, 0, 0, 0, "KitchenUI", nullptr},
      {"PeopleExchange", 5, 0, 0, 0, "ExchangeUI", nullptr},
      {"BirdDelivery", 6, 0, 0, 0, "DeliveryUI", nullptr},
      {"BirdDeliveryPage1", 6, 0, 0, 0, "DeliveryUI", nullptr},  // the orders it carries
      {"FestivalMake", 6, 0, 1, 0, "CalenderUI", nullptr},       // the festival's day
      {"FarmBase", 1, 1, 0, 0, "HarvestUI", "FarmInfo"},
      {"KitchenBase", 1, 0, 1, 0, "CookUI", "CookPage1"},
      {"FishCageObject", 1, 0, 0, 0, "CookUI", "FishcagePage1"},
      {"CatPlayer", 1, 0, 0, 0, "PopupCatchooseUI", nullptr},
      {"CatDiving", 1, 0, 0, 1, "PopupCatchooseUI", nullptr},
      {"CatDig", 1, 0, 0, 3, "PopupCatchooseUI", nullptr},
      {"Boat", 1, 0, 0, 0, "SelectButton", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.figure);
    Hub hub({{"FirstHome", 1}, {"Endofday", c.day}});
    World& w = hub.world();
    w.DataSave.Farm = c.farm;
    w.DataSave.Stove = c.stove;
    // The number becomes part of the field name: 3 sets Survey3. Zero leaves the surveys alone.
    if (c.survey) *w.intField("DataSave", "Survey" + std::to_string(c.survey)) = 1;
    // Farm, stove and survey were written after the scene had started, so a frame has to pass
    // before the figures that depend on them can show.
    hub.engine().frame();
    // Both conditions must hold before the tap. With the figure hidden or the gate shut, a closed
    // panel would say nothing about the figure's opener.
    ASSERT_TRUE(hub.shown(c.figure));
    ASSERT_TRUE(w.HomeController.clickReady);
    hub.engine().mouseDown(tapPoint(hub.object(c.figure)));
    hub.engine().frame();
    EXPECT_TRUE(hub.shown(c.panel));
    if (c.page) {
      EXPECT_TRUE(hub.shown(c.page));
    }
    EXPECT_FALSE(w.HomeController.clickReady);
  }
}

// Touch and mouse are answered separately. The first opening shuts the gate, yet the other tap of
// the same frame still counts, so there are two hits and one popup on screen. Later frames would
// find the gate shut.
TEST(HarbourTaps, TouchAndMouseInOneFrameOpenTwice) {
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  w.log.takeRecent();
  const Vec2 p = hub.object("Craftsman").worldPos();
  hub.engine().touchBegin(p);
  hub.engine().mouseDown(p);
  hub.engine().frame();
  EXPECT_EQ(hits(w), 2);
  EXPECT_TRUE(hub.shown("PopupCraftmanUI"));
  EXPECT_FALSE(w.HomeController.clickReady);
}

TEST(HarbourTaps, EmptyWaterAndUntaggedDecorDoNothing) {
  Hub hub({{"FirstHome", 1}});
  World& w = hub.world();
  w.log.takeRecent();
  // One point has no figure under it and the other lies on Brigd, which is drawn but must not
  // answer. The button is released, with a frame after it, so that the second point gets a fresh
  // press.
  for (Vec2 p : {Vec2{1200, 700}, hub.object("Brigd").worldPos()}) {
    hub.engine().mouseDown(p);
    hub.engine().frame();
    hub.engine().mouseUp(p);
    hub.engine().frame();
  }
  EXPECT_EQ(hits(w), 0);
  EXPECT_TRUE(w.HomeController.clickReady);
}

TEST(HarbourTaps, TheCatWakesForTheFestival) {
  Hub hub({{"FirstHome", 1}});
  GameObject* cat = &hub.object("CatPlayer");
  hub.world().HomeController.StartFestivalGovernor = 1;
  hub.world().HomeController.clickReady = false;  // the flag follows whatever the gate
  hub.engine().frame();
  EXPECT_TRUE(cat->animator->GetBool("CatAwake"));
  // Setting the flag back must put the cat to sleep again: the animator follows the value in both
  // directions and does not keep the first one.
  hub.world().HomeController.StartFestivalGovernor = 0;
  hub.engine().frame();
  EXPECT_FALSE(cat->animator->GetBool("CatAwake"));
}

// Class and field names are looked up as text, so the spelling here must match the registration
// letter for letter, odd as some of it looks. Two classes may use the same collider name, as
// FarmBase and others each look up fields in their own class.
TEST(HarbourTaps, EveryMemberIsRegisteredWithItsFields) {
  Hub hub;
  const struct {
    const char* cls;
    const char* ref;
    const char* collider;
  } members[] = {{"GradenerClick", "PopupGradener", "Gradenercollider"},
                 {"DeliveryClick", "PopupDelivery", "Deliverycollider"},
                 {"EventReward", "PopupHomeHarvest", "EventRewardcollider"},
                 {"ExchangeClick", "PopupExchange", "Exchangecollider"},
                 {"FarmBase", "PopupHomeHarvest", "Farmcollider"},
                 {"FishCage", "PopupHomeCookFishcage", "FishCagecollider"},
                 {"KitchenBase", "PopupHomeCook", "Kitchencollider"},
                 {"KitchenClick", "PopupKitchen", "Kitchencollider"},
                 {"LoteryClick", "PopupLotery", "Loterycollider"},
                 {"PlayerInfo", "PopupPlayerInfo", "PlayerInfocollider"},
                 {"StartEngineClick", "PopupStartEngine", "StartEnginecollider"},
                 {"DivingClick", "PopupDiving", "Divingcollider"},
                 {"FestivalTentClick", "PopupFestivalTent", "FestivalTentcollider"}};
  for (const auto& m : members) {
    const ClassInfo* info = hub.engine().registry().find(m.cls);
    // Stops the test at an unknown class, because the next two lines read through this pointer.
    // Being registered is not enough either: the last check wants a controller of that class in
    // the scene.
    ASSERT_NE(info, nullptr) << m.cls;
    EXPECT_NE(info->field(m.ref), nullptr) << m.cls;
    EXPECT_NE(info->field(m.collider), nullptr) << m.cls;
    EXPECT_NE(hub.engine().findController(m.cls), nullptr) << m.cls << " is not in the scene";
  }
}

}  // namespace
}  // namespace hd::testing

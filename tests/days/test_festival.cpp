#include <array>

#include "home/festival_table.h"
#include "days_fixture.h"
#include "home/home_controller.h"
#include "state/store_keys.h"

namespace hd::testing {
namespace {

class VegetableFestivalTest : public DaysTest {
 protected:
  HomeController& home() { return *e().findObjectOfType<HomeController>(); }

  // A festival day at home, up to the confirmed entry with the contestants
  // drawn as given (festival numbers 1..9).
  void enter(int vegetable, std::array<int, 3> contestants) {
    // Each call is another festival: day 7 of another year.
    w().HomeController.Endofday = 7;
    w().HomeController.Year = festivals_++;
    w().DataSave.*kFestivalVegetables[vegetable - 1].stock += 1;
    // The home scene restores the day and the stock from the store.
    storeWrite(w(), "Endofday");
    storeWrite(w(), "Year");
    SaveDATA(w());
    load("Home");
    home().CheckButtonVegetable();
    home().NextToPopupVegetableFestival2();
    home().NextToPopupVegetableFestival3Choose();
    home().ChooseVegetableButton();
    home().ChooseFestival(vegetable);
    for (int c : contestants) w().random.rig(c - 1);
    home().CheckVegetableInstall();
  }
  // The show and the step to the results.
  void runShow() {
    ASSERT_TRUE(e().press(obj("StartFestivalButton")));
    ASSERT_TRUE(reach("EndFestival", 15));
  }
  int festivals_ = 0;
};

TEST_F(VegetableFestivalTest, RankCountsOnlyStrictlyBetterContestants) {
  struct Case {
    int player;
    std::array<int, 3> contestants;
    int rank;
  };
  const Case cases[] = {
      {1, {1, 1, 1}, 1}, {1, {2, 1, 1}, 2}, {1, {5, 6, 7}, 4}, {8, {9, 8, 3}, 2}, {9, {9, 9, 9}, 1}, {5, {6, 9, 4}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.player);
    enter(c.player, c.contestants);
    EXPECT_EQ(home().FestivalPeopleChoose2, c.contestants[0]);
    EXPECT_EQ(home().FestivalPeopleChoose4, c.contestants[2]);
    home().StartFestival();
    EXPECT_EQ(w().DataSave.RankingVegetable, c.rank);
  }
}

TEST_F(VegetableFestivalTest, BellPepperBeatsEveryDraw) {
  enter(10, {9, 9, 9});
  for (int a = 1; a <= kContestantVegetables; ++a)
    for (int b = 1; b <= kContestantVegetables; ++b)
      for (int c = 1; c <= kContestantVegetables; ++c) {
        home().FestivalPeopleChoose2 = a;
        home().FestivalPeopleChoose3 = b;
        home().FestivalPeopleChoose4 = c;
        home().CheckRank();
        ASSERT_EQ(w().DataSave.RankingVegetable, 1) << a << b << c;
      }
}

TEST_F(VegetableFestivalTest, EntryAndContestantsShowOnTheStage) {
  enter(3, {1, 9, 5});
  EXPECT_TRUE(active("ShowIconTable2Vegetable[0]"));
  EXPECT_TRUE(active("ShowIconTable3Vegetable[8]"));
  EXPECT_TRUE(active("ShowIconTable4Vegetable[4]"));
  EXPECT_TRUE(active("ShowIconVegetable[2]"));
  EXPECT_FALSE(active("ShowIconTable3Vegetable[9]"));
}

TEST_F(VegetableFestivalTest, EntryTakesOneFromItsOwnStockOnly) {
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    for (const auto& v : kFestivalVegetables) w().DataSave.*v.stock = 2;
    w().DataSave.*kFestivalVegetables[k - 1].stock = 0;
    enter(k, {1, 1, 1});
    for (int j = 1; j <= 10; ++j)
      EXPECT_EQ(w().DataSave.*kFestivalVegetables[j - 1].stock, j == k ? 0 : 2) << "vegetable " << j;
    // At the next festival the empty vegetable's button is disabled.
    home().CheckButtonVegetable();
    const char* buttons[] = {"PepperButton", "EggplantButton", "PotatoButton",   "CarrotButton",
                             "TomatoButton", "MushroomButton", "GarlicButton",   "OnionButton",
                             "BroccoliButton", "BellPepperButton"};
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(obj(buttons[j - 1]).button->interactable, j != k) << buttons[j - 1];
  }
}

TEST_F(VegetableFestivalTest, AnEmptyVegetableCannotBePickedOrEntered) {
  w().HomeController.Endofday = 7;
  load("Home");
  home().NextToPopupVegetableFestival2();
  home().NextToPopupVegetableFestival3Choose();
  home().ChooseVegetableButton();
  home().ChooseFestival(4);
  EXPECT_EQ(w().HomeController.FestivalVegetableChoose, 0);
  EXPECT_TRUE(active("ChooseVegetable"));
  home().CheckVegetableInstall();
  EXPECT_TRUE(active("CheckVegetable"));
  EXPECT_FALSE(active("PopupVegetableFestival4OK"));
  EXPECT_EQ(w().DataSave.CarrotNumber, 0);
  home().ResetChooseVegatable();
  EXPECT_TRUE(active("ChooseVegetable"));
  EXPECT_TRUE(active("ButtonChoose1"));
  EXPECT_FALSE(active("ChooseOk"));
  EXPECT_FALSE(active("CheckVegetable"));
}

TEST_F(VegetableFestivalTest, ResultRewardsByRank) {
  struct Case {
    int rank, reward;
    const char* flag;
  };
  const Case cases[] = {{1, 1000, "Best"}, {2, 500, "Good"}, {3, 300, "Normal"}, {4, 100, "Bad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rank);
    w().prefs.setInt("RankingVegetable", c.rank);
    w().HomeController.FestivalVegetableChoose = 6;
    w().HomeController.Money = 10;
    w().HomeController.Score = 20;
    load("EndFestival");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(active("IconTrophy[" + std::to_string(i) + "]"), i == c.rank - 1);
    EXPECT_TRUE(active("IconVegetable[5]"));
    EXPECT_EQ(text("FestRankAnimText"), std::to_string(c.rank));
    ASSERT_TRUE(runUntil([&] { return active("NextDayButton"); }));
    EXPECT_EQ(text("ShowScoreText"), std::to_string(c.reward));
    EXPECT_EQ(text("ShowMoneyText"), std::to_string(c.reward));
    EXPECT_TRUE(obj("FestivalPlayer").animator->GetBool(c.flag));
    e().press(obj("NextDayButton"));
    EXPECT_EQ(w().HomeController.Money, 10 + c.reward);
    EXPECT_EQ(w().HomeController.Score, 20 + c.reward);
    EXPECT_TRUE(active("PopupEndFestivalUI"));
  }
}

TEST_F(VegetableFestivalTest, NoRankShowsNoTrophyAndPaysNothing) {
  w().prefs.setInt("RankingVegetable", 0);
  load("EndFestival");
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(active("IconTrophy[" + std::to_string(i) + "]"));
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(active("IconVegetable[" + std::to_string(i) + "]"));
  ASSERT_TRUE(runUntil([&] { return active("NextDayButton"); }, 1));
  EXPECT_EQ(w().EndFestivalControl.FestTotolMoney, 0);
}

TEST_F(VegetableFestivalTest, TwoWinsGiveTwoTrophies) {
  for (int festival = 0; festival < 2; ++festival) {
    enter(10, {4, 5, 6});
    runShow();
    EXPECT_EQ(stored("TrophyTotol"), festival + 1);
    ASSERT_TRUE(runUntil([&] { return active("NextDayButton"); }));
    e().press(obj("NextDayButton"));
    e().press(obj("EndFestivalNextDayButton"));
    ASSERT_TRUE(reach("Home"));
  }
  EXPECT_EQ(w().HomeController.TrophyTotol, 2);
  EXPECT_EQ(w().HomeController.Trophy1, 1);
  EXPECT_EQ(stored("Trophy1"), 1);
  EXPECT_EQ(stored("Money"), 2000);
}

TEST_F(VegetableFestivalTest, ShowSavesHomeAndSwitchesAfterTheGovernor) {
  w().HomeController.Money = 42;
  enter(2, {1, 1, 1});
  e().press(obj("StartFestivalButton"));
  EXPECT_TRUE(active("Firework"));
  EXPECT_FALSE(active("RightMenu") || active("TopMenu"));
  e().frames(110);
  EXPECT_TRUE(active("Firework"));
  EXPECT_EQ(w().HomeController.StartFestivalGovernor, 0);
  ASSERT_TRUE(runUntil([&] { return w().HomeController.StartFestivalGovernor == 1; }, 1));
  EXPECT_FALSE(active("Firework"));
  EXPECT_FALSE(w().prefs.has("Money"));  // nothing saved while the show runs
  e().frame();
  EXPECT_TRUE(obj("FestivalGovernor").animator->GetBool("FestivalStart"));
  ASSERT_TRUE(reach("EndFestival", 10));
  EXPECT_EQ(w().HomeController.StartFestivalGovernor, 0);
  EXPECT_EQ(stored("Money"), 42);
  EXPECT_EQ(stored("RankingVegetable"), 1);
  EXPECT_EQ(stored("EggplantNumber"), 0);
  EXPECT_EQ(stored("Endofday"), 7);
  EXPECT_EQ(e().loadCount("EndFestival"), 1);
}

TEST_F(VegetableFestivalTest, HomeStartStopsARunningShow) {
  enter(2, {1, 1, 1});
  e().press(obj("StartFestivalButton"));
  e().frames(30);
  load("Home");
  e().frames(200);
  EXPECT_EQ(w().HomeController.StartFestivalGovernor, 0);
  EXPECT_EQ(e().sceneName(), "Home");
}


// Both ways out close the dialog for now and leave an ordinary day.
TEST_F(VegetableFestivalTest, NotThisTimeLeavesAnOrdinaryDay) {
  struct Case {
    const char* button;
    bool fromList;  // pressed in the vegetable list, after a refused confirm
  };
  for (const Case& c : {Case{"FestivalSkipButton", false}, Case{"FestivalChooseSkipButton", true}}) {
    SCOPED_TRACE(c.button);
    w().HomeController.Endofday = 7;
    w().DataSave.OnionNumber = 0;
    w().prefs.setInt("FirstHome", 1);  // past the welcome, which would cover the menus
    load("Home");
    ASSERT_TRUE(active("PopupVegetableFestival1"));
    if (c.fromList) {
      e().press(obj("FestivalPopup1Button"));
      e().press(obj("FestivalPopup2Button"));
      e().press(obj("ButtonChoose1"));
      e().press(obj("CloseChooseVegetableButton"));
      e().press(obj("ChooseOk"));  // nothing picked: the warning
      e().press(obj("CheckVegetableButton"));
      ASSERT_TRUE(active("ChooseVegetable"));
      EXPECT_FALSE(w().HomeController.clickReady);
    }
    ASSERT_TRUE(e().press(obj(c.button)));
    for (const char* popup : {"PopupVegetableFestival1", "PopupVegetableFestival2", "PopupVegetableFestival3Choose",
                              "ChooseVegetable", "CheckVegetable", "PopupVegetableFestival4OK"})
      EXPECT_FALSE(active(popup)) << popup;
    EXPECT_TRUE(w().HomeController.clickReady) << "harbour taps answer again";
    for (const char* shown : {"RightMenu", "LeftMenu", "TopMenu", "StartButton", "CatSurvayButton"})
      EXPECT_TRUE(active(shown)) << shown;
    EXPECT_EQ(w().HomeController.Endofday, 7);
    EXPECT_FALSE(w().prefs.has("FestivalStage")) << "nothing decided";
    // Sleeping is reachable again.
    ASSERT_TRUE(e().press(obj("Menu")));
    EXPECT_TRUE(active("MainMenu"));
  }
}

TEST_F(VegetableFestivalTest, ListShowsCountsAndTakesADayHarvest) {
  w().HomeController.Endofday = 7;
  w().DataSave.PepperNumber = 3;
  load("Home");
  home().NextToPopupVegetableFestival2();
  home().NextToPopupVegetableFestival3Choose();
  home().ChooseVegetableButton();
  EXPECT_TRUE(obj("PepperButton").button->interactable);
  EXPECT_EQ(text("VegetableCountText[0]"), "3");
  EXPECT_FALSE(obj("OnionButton").button->interactable);
  EXPECT_EQ(text("VegetableCountText[7]"), "0");
  home().CloseChooseFestivalVegetable();
  w().DataSave.OnionNumber = 2;  // harvested after the day began
  home().ResetChooseVegatable();
  EXPECT_TRUE(obj("OnionButton").button->interactable);
  EXPECT_EQ(text("VegetableCountText[7]"), "2");
  ASSERT_TRUE(e().press(obj("OnionButton")));
  EXPECT_EQ(w().HomeController.FestivalVegetableChoose, 8);
}

// From the start of the show until the results nothing else on the hub starts.
TEST_F(VegetableFestivalTest, NothingElseStartsDuringTheShow) {
  enter(2, {1, 1, 1});
  ASSERT_TRUE(e().press(obj("StartFestivalButton")));
  for (const char* hidden : {"StartButton", "CatSurvayButton", "RateButton", "GalleryButton", "RightMenu"})
    EXPECT_FALSE(active(hidden)) << hidden;
  const char* ops[] = {"Startgame", "StartCat",  "PlayGame100", "PlayGame200",   "GoSleep", "BackToMain",
                       "MainMenuOpen", "DivingOpen", "BuyItemOpen", "ScreenshotOpen"};
  for (int frame = 0; frame < 6 * 60 && e().sceneName() == "Home"; frame += 30) {
    for (const char* op : ops) ASSERT_TRUE(home().Call(op)) << op;
    EXPECT_FALSE(active("SelectButton") || active("CatSelectButton") || active("MainMenu") || active("DivingUI"));
    EXPECT_FALSE(w().HomeController.clickReady);
    e().frames(30);
  }
  ASSERT_TRUE(reach("EndFestival", 10));
  for (const char* scene : {"Load", "Sleep", "Main"}) EXPECT_EQ(e().loadCount(scene), 0) << scene;
  EXPECT_EQ(e().loadCount("EndFestival"), 1);
}

// Leaving the harbour and coming back the same day finds the festival where
// it was left: no second vegetable, no second draw, no second trophy.
TEST_F(VegetableFestivalTest, SameDayReturnKeepsTheEntryAndTheField) {
  w().DataSave.OnionNumber = 1;
  enter(8, {9, 8, 3});
  EXPECT_EQ(w().DataSave.OnionNumber, 1);
  // Gone without a home save (the game closed): the store alone brings it back.
  load("Main");
  load("Home");
  EXPECT_FALSE(active("PopupVegetableFestival1"));
  EXPECT_TRUE(active("PopupVegetableFestival4OK"));
  EXPECT_FALSE(w().HomeController.clickReady);
  EXPECT_EQ(w().DataSave.OnionNumber, 1) << "no further vegetable taken";
  EXPECT_EQ(w().HomeController.FestivalVegetableChoose, 8);
  EXPECT_EQ(home().FestivalPeopleChoose2, 9);
  EXPECT_EQ(home().FestivalPeopleChoose3, 8);
  EXPECT_EQ(home().FestivalPeopleChoose4, 3);
  for (const char* icon : {"ShowIconVegetable[7]", "ShowIconTable2Vegetable[8]", "ShowIconTable3Vegetable[7]",
                           "ShowIconTable4Vegetable[2]"})
    EXPECT_TRUE(active(icon)) << icon;
  w().random.rig(0);
  home().OkChooseVegatable();  // a second entry the same day is refused
  EXPECT_EQ(home().FestivalPeopleChoose2, 9);
  EXPECT_EQ(w().DataSave.OnionNumber, 1);

  runShow();
  EXPECT_EQ(stored("RankingVegetable"), 2);
  // Left at the results, back the same day: on to the same results.
  load("Home");
  ASSERT_TRUE(reach("EndFestival", 3));
  EXPECT_EQ(w().DataSave.RankingVegetable, 2);
  EXPECT_TRUE(active("IconVegetable[7]"));
  EXPECT_EQ(w().HomeController.TrophyTotol, 0);
  EXPECT_EQ(w().DataSave.OnionNumber, 1);

  // Another festival day starts afresh.
  w().HomeController.Endofday = 14;
  storeWrite(w(), "Endofday");
  load("Home");
  EXPECT_TRUE(active("PopupVegetableFestival1"));
  EXPECT_FALSE(active("PopupVegetableFestival4OK"));
}

}  // namespace
}  // namespace hd::testing

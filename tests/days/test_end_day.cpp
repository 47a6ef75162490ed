/*
 * Plays the end-of-day scene and checks how the day's fish score turns into money and a rating,
 * when the counts and the next-day button appear, and what that button credits and stores. The
 * tests write the shared world state first and enter the scene afterwards, so the sheet and its
 * decor can be compared with known values. PopupNextButton starts the counting; the next-day
 * button, shown once the counts are over, leads through a fade and a loading screen to Home.
 */
#include <array>

#include "days/end_day.h"
#include "support/days.h"

namespace hd::testing {
namespace {

class EndOfDaySceneTest : public DaysTest {
 protected:
  // The end-of-day scene from the greeting to the shown next-day button.
  void playSheet() {
    // A failed ASSERT in here returns from playSheet alone, so the calling test still runs its own
    // checks.
    enterScene("Endday");
    ASSERT_TRUE(engine().press(object("PopupNextButton")));
    // The limit leaves room for the longest count: at about 500 a second, 2001 points take 4 s and
    // their 500 money one more, after a 1-second pause.
    ASSERT_TRUE(runUntil([&] { return shown("NextDayButton"); }, 20));
  }
};

// A day's score and the sale expected from it. Up to 2000 points the money is a fifth, rounded
// down: 4 gives 0 and 1200 gives 240. One point more, 2001, gives 500, where a fifth would be 400.
struct SaleCase {
  int score, money, rating;
  bool star;
  // Looked up by name in the player's animator, so the spelling has to match the one used there.
  const char* flag;
};

TEST_F(EndOfDaySceneTest, SaleAndRatingByScore) {
  const SaleCase cases[] = {
      {4, 0, 1, false, "Bad"},       {500, 100, 1, false, "Bad"},  {1200, 240, 2, false, "Normal"},
      {2000, 400, 3, false, "Good"}, {2001, 500, 4, true, "Bast"},
  };
  for (const SaleCase& c : cases) {
    SCOPED_TRACE(c.score);
    world().GameController.SumScoreFish = c.score;
    // Clears the rating of the previous case, so the one checked below was set by this run.
    world().EndDayScript.ScoreAnim = 0;
    playSheet();
    EXPECT_EQ(world().EndDayScript.TotolScore, c.score);
    EXPECT_EQ(world().EndDayScript.TotolMoney, c.money);
    EXPECT_EQ(world().EndDayScript.ScoreAnim, c.rating);
    EXPECT_EQ(shown("StarEffect"), c.star);
    EXPECT_TRUE(object("EnddayPlayer").animator->GetBool(c.flag));
    EXPECT_EQ(text("ShowScoreText"), c.score ? std::to_string(c.score) : "0");
    EXPECT_EQ(text("ShowMoneyText"), std::to_string(c.money));
    EXPECT_EQ(text("TotolMoneyText"), std::to_string(c.money));
  }
}

TEST_F(EndOfDaySceneTest, MoneyCountWaitsForTheScoreAndNextDayWaitsForBoth) {
  world().GameController.SumScoreFish = 1000;  // 2 s of score, then 0.4 s of money
  enterScene("Endday");
  EXPECT_TRUE(shown("PopupUI"));
  EXPECT_FALSE(shown("NextDayButton"));
  engine().press(object("PopupNextButton"));
  engine().frames(30);  // inside the 1-second pause
  EXPECT_EQ(text("ShowScoreText"), "0");
  // Now 150 frames, or 2.5 s, after the press: 1 s of pause and 1.5 s of the 2 s score count, so
  // the number is part way up and the money has not begun.
  engine().frames(60 + 60);
  // The component in the scene holds the climbing counts; the rating is read from the shared state
  // in world().
  auto* sheet = engine().findObjectOfType<EndDayScript>();
  EXPECT_GT(sheet->ShowScore, 0);
  EXPECT_LT(sheet->ShowScore, 1000);
  EXPECT_EQ(sheet->ShowMoney, 0);
  EXPECT_EQ(world().EndDayScript.ScoreAnim, 0);
  // While a count climbs it says what it climbs to; once there, only what was made.
  EXPECT_TRUE(shown("TotolScoreText"));
  EXPECT_TRUE(shown("TotolMoneyText"));
  // By the time CheckMoney is 1 the rating is set, yet the button is still hidden; it takes a
  // further wait to appear.
  ASSERT_TRUE(runUntil([&] { return sheet->CheckMoney == 1; }));
  EXPECT_EQ(world().EndDayScript.ScoreAnim, 2);
  EXPECT_FALSE(shown("NextDayButton"));
  ASSERT_TRUE(runUntil([&] { return shown("NextDayButton"); }));
  EXPECT_EQ(sheet->ShowMoney, 200);
  EXPECT_FALSE(shown("TotolScoreText"));
  EXPECT_FALSE(shown("TotolMoneyText"));
}

TEST_F(EndOfDaySceneTest, BestFishPictureIsTheHighestSpeciesKept) {
  // tallies[0] belongs to FishEndday1 and so on, while picture counts from 1, with 0 for the
  // picture of an empty catch.
  struct Case {
    std::array<int, 7> tallies;
    int picture;
  };
  // In the first case species 3 and 5 were kept, so picture 5 wins whatever the amounts. A tally
  // of -1 counts as none.
  const Case cases[] = {
      {{0, 0, 1, 0, 2, 0, 0}, 5}, {{0, 0, 0, 0, 0, 0, 0}, 0},  {{1, 0, 0, 0, 0, 0, 0}, 1},
      {{3, 1, 1, 1, 1, 1, 1}, 7}, {{0, 0, 0, 0, 0, -1, 0}, 0},
  };
  for (const Case& c : cases) {
    auto& g = world().GameController;
    // The tallies are separate fields, so pointers to them let a loop fill them by index.
    int* t[7] = {&g.FishEndday1, &g.FishEndday2, &g.FishEndday3, &g.FishEndday4,
                 &g.FishEndday5, &g.FishEndday6, &g.FishEndday7};
    for (int i = 0; i < 7; ++i) *t[i] = c.tallies[i];
    enterScene("Endday");
    // Checks all eight pictures, so exactly one may be on.
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(object("Getfish[" + std::to_string(k) + "]").activeSelf(), k == c.picture)
          << "picture " << k << " of case " << c.picture;
    EXPECT_EQ(text("FishEndday5Text"), std::to_string(c.tallies[4]));
  }
}

TEST_F(EndOfDaySceneTest, NextDayPressedTwiceCreditsOnce) {
  auto& h = world().HomeController;
  auto& d = world().DataSave;
  h.Endofday = 5;
  h.Money = 70;
  h.Score = 30;
  d.Farm1Day = 2;
  d.Diving2Day = 1;
  world().GameController.SumScoreFish = 600;
  world().GameController.FishEndday3 = 2;
  world().GameController.ChangeRodButton = 3;
  world().Collection.Fish6Number = 2;
  playSheet();
  GameObject& next = object("NextDayButton");
  EXPECT_TRUE(engine().press(next));
  engine().press(next);
  // A third attempt, made past the button by calling the handler directly; it must not credit the
  // day again either.
  engine().findObjectOfType<LoadEndgame>()->BackHome();

  EXPECT_EQ(h.Endofday, 6);
  // 600 points sell for a fifth, 120.
  EXPECT_EQ(h.Money, 70 + 120);
  EXPECT_EQ(h.Score, 30 + 600);
  EXPECT_EQ(d.Farm1Day, 3);
  EXPECT_EQ(d.Farm2Day, 1);
  EXPECT_EQ(d.Diving2Day, 2);
  EXPECT_EQ(world().GameController.FishEndday3, 0);
  EXPECT_EQ(world().GameController.ChangeRodButton, 0);
  // The first pair is spelled out because the element type of the list is deduced from it; the
  // other braces convert to that type.
  for (auto [key, value] : {std::pair{"Endofday", 6},
                            {"Money", 190},
                            {"Score", 630},
                            {"Farm1Day", 3},
                            {"Farm3Day", 1},
                            {"Diving1Day", 1},
                            {"Diving2Day", 2},
                            {"Fish6Number", 2}})
    EXPECT_EQ(stored(key), value) << key;
  EXPECT_FALSE(world().prefs.has("Season"));
  EXPECT_FALSE(shown("EndGameUI"));
  ASSERT_TRUE(reach("Home"));
  // Three requests to leave still load Home once, and the money stays at 190 after Home has
  // started.
  EXPECT_EQ(engine().loadCount("Home"), 1);
  EXPECT_EQ(h.Money, 190);
}

TEST_F(EndOfDaySceneTest, WayHomeFadesWaitsAndShowsProgress) {
  playSheet();
  engine().press(object("NextDayButton"));
  EXPECT_EQ(object("Transition").animator->triggerCount("Start"), 1);
  // Half a second in, the fade is still running: the scene has not changed and the loading screen
  // is not up yet.
  engine().frames(30);
  EXPECT_EQ(engine().sceneName(), "Endday");
  EXPECT_FALSE(shown("LoadingScreen"));
  ASSERT_TRUE(runUntil([&] { return shown("LoadingScreen"); }, 2));
  ASSERT_TRUE(reach("Home", 3));
}

TEST_F(EndOfDaySceneTest, DecorFollowsTheSavedEquipment) {
  struct Case {
    int farm, stove, rod, tank, engine, season;
    std::vector<const char*> shown, hidden;
  };
  // Levels pick one variant: farm 2 adds FarmBaseLv2 to the base, farm 4 shows FarmBaseLv3 in its
  // place. Season counts from 1, so season 3 lights SeasonIcon[2], and stove 1 lights Kitchen[0].
  const Case cases[] = {
      {0,
       0,
       0,
       0,
       0,
       1,
       {"RodBoat[0]", "Tank[0]", "Engine[0]", "SeasonIcon[0]"},
       {"FarmBase", "FarmBaseLv2", "FarmBaseLv3", "KitchenBase", "Kitchen[0]", "RodBoat[1]", "SeasonIcon[1]"}},
      {2,
       1,
       1,
       1,
       1,
       3,
       {"FarmBase", "FarmBaseLv2", "KitchenBase", "Kitchen[0]", "RodBoat[1]", "Tank[1]", "Engine[1]", "SeasonIcon[2]"},
       {"FarmBaseLv3", "Kitchen[1]", "RodBoat[0]", "Tank[0]", "Engine[0]", "SeasonIcon[0]"}},
      {4,
       4,
       0,
       0,
       0,
       2,
       {"FarmBase", "FarmBaseLv3", "KitchenBase", "Kitchen[2]", "SeasonIcon[1]"},
       {"FarmBaseLv2", "Kitchen[0]", "Kitchen[1]", "SeasonIcon[2]"}},
  };
  for (const Case& c : cases) {
    auto& d = world().DataSave;
    d.Farm = c.farm;
    d.Stove = c.stove;
    d.RodChange = c.rod;
    d.TankChange = c.tank;
    d.EngineChange = c.engine;
    world().HomeController.Season = c.season;
    enterScene("Endday");
    for (const char* n : c.shown) EXPECT_TRUE(shown(n)) << n << " farm " << c.farm;
    for (const char* n : c.hidden) EXPECT_FALSE(shown(n)) << n << " farm " << c.farm;
  }
}

TEST_F(EndOfDaySceneTest, FestivalDecorOnlyOnTheEve) {
  for (int day = 1; day <= 29; ++day) {
    world().HomeController.Endofday = day;
    enterScene("Endday");
    // True on days 6, 13, 20 and 27, each the day before a multiple of seven.
    EXPECT_EQ(shown("FestivalMake"), day % 7 == 6 && day < 28) << day;
    EXPECT_EQ(text("EndofDayText"), std::to_string(day));
  }
}

}  // namespace
}  // namespace hd::testing

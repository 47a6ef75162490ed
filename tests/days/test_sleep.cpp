/*
 * Covers the two things the sleep scene does: it ends the day and saves the game, and on entry it
 * dresses the room and picks a spoken line. State is put into the world before the scene is
 * entered, because the decor and the line are settled on entry. The last test runs the Endday
 * scene through the same check.
 */
#include "days/sleep.h"
#include "support/days.h"

namespace hd::testing {
namespace {

class SleepSceneTest : public DaysTest {};

TEST_F(SleepSceneTest, SleepAdvancesOnceAndSavesEverything) {
  auto& h = world().HomeController;
  h.Endofday = 6;
  h.Season = 2;
  h.Year = 3;
  h.Money = 11;
  h.Diamond = 4;
  h.Score = 90;
  world().Player.TrashScore = 5;
  world().DataSave.Farm3Day = 2;
  world().DataSave.PepperNumber = 7;
  world().GameController.FishEndday1 = 2;
  enterScene("Sleep");
  EXPECT_TRUE(shown("FestivalMake"));
  // Two presses and a direct call, yet day 6 becomes 7 and Farm3Day goes from 2 to 3: the first
  // one counts and the rest do nothing.
  engine().press(object("SleepButton"));
  engine().press(object("SleepButton"));
  engine().findObjectOfType<SleepControler>()->Sleep();
  EXPECT_EQ(h.Endofday, 7);
  EXPECT_EQ(world().DataSave.Farm3Day, 3);
  for (auto [key, value] : {std::pair{"Endofday", 7},
                            {"Season", 2},
                            {"Year", 3},
                            {"Score", 90},
                            {"Money", 11},
                            {"Diamond", 4},
                            {"TrashScore", 5},
                            {"Farm3Day", 3},
                            {"Diving2Day", 1},
                            {"PepperNumber", 7}})
    EXPECT_EQ(stored(key), value) << key;
  // Sleeping earns nothing and leaves the trip's tallies alone.
  EXPECT_EQ(h.Money, 11);
  EXPECT_EQ(world().GameController.FishEndday1, 2);
  ASSERT_TRUE(reach("Home"));
  EXPECT_EQ(engine().loadCount("Home"), 1);
}

TEST_F(SleepSceneTest, DecorWithoutTankOrSeason) {
  // Stove counts from one and EngineChange from zero: Stove 2 shows Kitchen[1], while EngineChange
  // 1 shows Engine[1].
  world().DataSave.Farm = 1;
  world().DataSave.Stove = 2;
  world().DataSave.EngineChange = 1;
  world().HomeController.Endofday = 7;
  enterScene("Sleep");
  for (const char* n : {"FarmBase", "KitchenBase", "Kitchen[1]", "RodBoat[0]", "Engine[1]"}) EXPECT_TRUE(shown(n)) << n;
  for (const char* n :
       {"FarmBaseLv2", "FarmBaseLv3", "Kitchen[0]", "Kitchen[2]", "RodBoat[1]", "Engine[0]", "FestivalMake"})
    EXPECT_FALSE(shown(n)) << n;
}

TEST_F(SleepSceneTest, TheDrawPicksTheLine) {
  struct Case {
    const char* scene;
    const char* label;
    int draw;
    const char* line;
  };
  const Case cases[] = {
      {"Sleep", "PeopleTipText", 0, "Thomas: Try very well. Sleep and relax."},
      {"Sleep", "PeopleTipText", 5, "Thomas: Good night."},
      {"Endday", "PeopleEnddayText", 0, "Thomas: Welcome back! What fish are you going to get?"},
      {"Endday", "PeopleEnddayText", 5, "Thomas: Welcome back! A new engine will find good fish."},
  };
  for (const Case& c : cases) {
    world().random.rig(c.draw);
    enterScene(c.scene);
    EXPECT_EQ(text(c.label), c.line);
    // The scene must have used the rigged draw. One left over would be taken by the next case and
    // pick the wrong line there.
    EXPECT_EQ(world().random.riggedLeft(), 0u);
  }
}

}  // namespace
}  // namespace hd::testing

// Planting, growth over day advances, the scene-start restore and harvest.
#include <string>

#include "support/home.h"

namespace hd::testing {
namespace {

// Follows a plot from planting through growth to harvest, and checks how a scene start rebuilds it
// from the store. A planted plot is described by three stored values: a flag per vegetable and
// plot, a day counter that starts at 1, and a plant number. Tests either plant through the shop's
// operations or write those values directly and enter the scene again, since the display is
// restored on entry. Field and object names are put together from a crop's stem and the plot
// number, so a wrong stem fails at the lookup.
struct Crop {
  const char* stem;   // object and flag stem: "EggPlant" -> EggPlantObjectUI2, PlantEggPlant2
  const char* seed;   // DataSave seed counter
  const char* stock;  // DataSave vegetable counter
  const char* plantOp;
  // Stored in the plot's plant field, where 0 means nothing planted. The harvest icon's index is
  // one less.
  int number;
  // The day value at which the plot is ripe. Planting already counts as day 1, so a mushroom with
  // 5 needs four advances.
  int growthDays;
  // Indexed by plot - 1: a bell pepper gives 2, 4 and 2 on plots 1, 2 and 3.
  int yield[3];
};

// Written out independently of the game's table.
const Crop kCrops[] = {
    {"Mushroom", "MushroomSeed", "MushroomNumber", "PlantMushroomSeed1", 1, 5, {3, 3, 3}},
    {"Pepper", "PepperSeed", "PepperNumber", "PlantPepperSeed", 2, 7, {4, 4, 4}},
    {"Potato", "PotatoSeed", "PotatoNumber", "PlantPotatoSeed", 3, 10, {4, 4, 4}},
    {"Carrot", "CarrotSeed", "CarrotNumber", "PlantCarrotSeed", 4, 5, {2, 2, 2}},
    {"Garlic", "GarlicSeed", "GarlicNumber", "PlantGarlicSeed", 5, 7, {3, 3, 3}},
    {"Onion", "OnionSeed", "OnionNumber", "PlantOnionSeed", 6, 7, {2, 2, 2}},
    {"BellPepper", "BellpepperSeed", "BellpepperNumber", "PlantBellPepperSeed", 7, 7, {2, 4, 2}},
    {"Broccoli", "BroccoliSeed", "BroccoliNumber", "PlantBroccoliSeed", 8, 5, {2, 2, 2}},
    {"EggPlant", "EggplantSeed", "EggplantNumber", "PlantEggPlantSeed", 9, 7, {4, 2, 4}},
    {"Tomato", "TomatoSeed", "TomatoNumber", "PlantTomatoSeed", 10, 7, {3, 3, 4}},
};

std::string plotName(const char* stem, int plot) { return std::string(stem) + std::to_string(plot); }
std::string flagName(const Crop& c, int plot) { return "Plant" + plotName(c.stem, plot); }
std::string objectName(const Crop& c, int plot) { return std::string(c.stem) + "ObjectUI" + std::to_string(plot); }
std::string dayName(int plot) { return "Farm" + std::to_string(plot) + "Day"; }
std::string plantName(int plot) { return "Farm" + std::to_string(plot) + "Plant"; }

class PlotTest : public HomeFixture {
 protected:
  PlotTest() {
    openPanel = "HarvestUI";
    farmLevel = 3;
  }
  // Adds the one seed that planting uses up. The seed goes to the lowest pending plot, so no lower
  // plot may be pending when this is called.
  void plantOn(int plot, const Crop& c) {
    saved(c.seed) += 1;
    call(*shop, "ClickButtonFarm" + std::to_string(plot));
    call(*shop, c.plantOp);
  }
  // A ripe planting as the save store would bring it back.
  void ripeOn(int plot, const Crop& c) {
    saved(flagName(c, plot)) = 1;
    saved(plantName(plot)) = c.number;
    saved(dayName(plot)) = c.growthDays;
    // The fields have to be written before this, because entering the scene is what turns them
    // into a harvest button.
    Enter();
    engine().frame();
  }
};

TEST_F(PlotTest, EachVegetableRipensAfterItsGrowthDaysAndStaysCapped) {
  for (const Crop& c : kCrops) {
    SCOPED_TRACE(c.stem);
    // Each crop starts on an empty plot.
    for (const char* f : {"Farm1Day", "Farm1Plant"}) saved(f) = 0;
    saved(flagName(c, 1)) = 0;
    Enter();
    plantOn(1, c);
    EXPECT_EQ(saved("Farm1Day"), 1);
    EXPECT_EQ(saved("Farm1Plant"), c.number);
    EXPECT_EQ(saved(flagName(c, 1)), 1);
    EXPECT_EQ(saved(c.seed), 0);
    EXPECT_TRUE(shown(objectName(c, 1)));
    EXPECT_FALSE(shown("PlantButton1"));
    // Stops one day short of ripe: a mushroom goes from day 1 to day 4 in three advances.
    for (int advance = 1; advance < c.growthDays - 1; ++advance) NextDay();
    EXPECT_EQ(saved("Farm1Day"), c.growthDays - 1);
    EXPECT_TRUE(shown("DelayBar1"));
    EXPECT_FALSE(shown("HarvestButton1"));
    EXPECT_FALSE(shown("FarmMark"));
    NextDay();  // growth days - 1 advances in all
    EXPECT_EQ(saved("Farm1Day"), c.growthDays);
    EXPECT_TRUE(shown("HarvestButton1"));
    EXPECT_TRUE(shown("PerfectPlantUI1"));
    EXPECT_FALSE(shown("DelayBar1"));
    engine().frame();
    EXPECT_TRUE(shown("FarmMark"));
    // One advance too many; entering the scene brings the counter back down to the growth days.
    NextDay();
    EXPECT_EQ(saved("Farm1Day"), c.growthDays) << "a ripe plot's counter is capped";
    EXPECT_EQ(object("sliderFarm1").slider->maxValue, static_cast<float>(c.growthDays));
    // Clears this crop's flag. Left set, it would be a second flag on plot 1 for the next crop,
    // and two flags restore as empty.
    call(*shop, "HarvestProdect1");
  }
}

TEST_F(PlotTest, PotatoDisplayWalksThroughAllTenStages) {
  const Crop& potato = kCrops[2];
  plantOn(2, potato);
  for (int day = 1; day <= 10; ++day) {
    SCOPED_TRACE(day);
    engine().frames(2);
    // Looked up anew on each pass, because NextDay loads the scene again and a kept reference
    // would belong to the old one.
    const Animator& a = *object("PotatoObjectUI2").animator;
    // Stages count from 0: day 1 sets "0" and day 10 sets "9".
    EXPECT_TRUE(a.GetBool(std::to_string(day - 1)));
    if (day < 10) {
      EXPECT_FALSE(a.GetBool(std::to_string(day)));
    }
    NextDay();
  }
}

TEST_F(PlotTest, SceneStartRestoresPlotsFromTheStore) {
  struct Case {
    // crop is an index into kCrops, not the plant number: 9 is the tomato, whose number is 10.
    int crop, plot, day;
    int shownDay;
    bool ripe;
  };
  const Case cases[] = {
      {9, 2, 12, 7, true},   // a tomato left for days shows day 7 and its harvest button
      {0, 3, 3, 3, false},   // a growing mushroom
      {2, 1, 10, 10, true},  // a potato exactly ripe
  };
  for (const Case& k : cases) {
    const Crop& c = kCrops[k.crop];
    SCOPED_TRACE(plotName(c.stem, k.plot));
    saved(flagName(c, k.plot)) = 1;
    saved(plantName(k.plot)) = c.number;
    saved(dayName(k.plot)) = k.day;
    Enter();
    engine().frame();
    const std::string n = std::to_string(k.plot);
    EXPECT_EQ(saved(dayName(k.plot)), k.shownDay);
    EXPECT_EQ(text("Farm" + n + "DayText"), std::to_string(k.shownDay));
    EXPECT_EQ(shown("HarvestButton" + n), k.ripe);
    EXPECT_EQ(shown("DelayBar" + n), !k.ripe);
    EXPECT_EQ(shown("PlantButton" + n), false);
    EXPECT_FALSE(shown("Plot" + n + "EmptyNote"));
    EXPECT_EQ(shown("Farm" + n + "DayText"), !k.ripe) << "the day count only while it grows";
    EXPECT_TRUE(shown(objectName(c, k.plot)));
    EXPECT_EQ(object("sliderFarm" + n).slider->maxValue, static_cast<float>(c.growthDays));
    // Leaves the plot without a flag for the cases that follow.
    saved(flagName(c, k.plot)) = 0;
  }
}

// With two flags the plot's vegetable is ambiguous, so neither is shown and the plot can be
// planted again, even with day 9 in the store.
TEST_F(PlotTest, TwoFlagsOnOnePlotRestoreAsEmpty) {
  saved("PlantCarrot1") = 1;
  saved("PlantOnion1") = 1;
  saved("Farm1Day") = 9;
  Enter();
  EXPECT_TRUE(shown("PlantButton1"));
  EXPECT_FALSE(shown("HarvestButton1"));
  EXPECT_FALSE(shown("DelayBar1"));
  // An empty plot says so, not the stale day left in the store.
  EXPECT_TRUE(shown("Plot1EmptyNote"));
  EXPECT_FALSE(shown("Farm1DayText"));
  EXPECT_FALSE(shown("Farm1DayLabel"));
}

// The flags are walked mushroom .. bell pepper, eggplant, broccoli, tomato.
TEST_F(PlotTest, FlagOrderDecidesSliderAndMark) {
  // Both flags are on plot 1, with growth of 7 and 5 days. The slider keeps the value of the flag
  // walked last.
  saved("PlantEggPlant1") = 1;
  saved("PlantBroccoli1") = 1;
  Enter();
  EXPECT_EQ(object("sliderFarm1").slider->maxValue, 5.f) << "broccoli comes after eggplant and wins";

  saved("PlantBroccoli1") = 0;
  saved("Farm1Day") = 7;        // eggplant ripe on plot 1
  saved("PlantBroccoli2") = 1;  // broccoli flagged on a harvested plot 2
  // Day 0 counts as not ripe, so the broccoli flag, walked after the ripe eggplant, switches the
  // mark off.
  saved("Farm2Day") = 0;
  Enter();
  engine().frame();
  EXPECT_FALSE(shown("FarmMark")) << "the later broccoli flag hides the mark again";
  EXPECT_FALSE(shown("BroccoliObjectUI2"));
}

TEST_F(PlotTest, SeedGoesToTheLowestPendingPlot) {
  saved("CarrotSeed") = 1;
  saved("MushroomSeed") = 1;
  call(*shop, "ClickButtonFarm1");
  // Going back closes the popup but leaves plot 1 pending, so the carrot below lands there
  // although plot 2 was clicked last.
  call(*shop, "PopupPlant1Back");
  EXPECT_FALSE(shown("PopupPlant1"));
  call(*shop, "ClickButtonFarm2");
  EXPECT_TRUE(shown("PopupPlant1"));
  call(*shop, "PlantCarrotSeed");
  EXPECT_EQ(saved("Farm1Plant"), 4);
  EXPECT_EQ(saved("PlantCarrot1"), 1);
  EXPECT_EQ(saved("Farm2Plant"), 0);
  // Planting settles one plot; plot 2 stays pending and takes the mushroom next, ahead of plot 3.
  EXPECT_TRUE(shop->Farm2);
  EXPECT_FALSE(shown("PopupPlant1"));

  call(*shop, "ClickButtonFarm3");
  call(*shop, "PlantMushroomSeed1");
  EXPECT_EQ(saved("Farm2Plant"), 1);
  EXPECT_EQ(saved("PlantMushroom2"), 1);
  EXPECT_EQ(saved("Farm2Day"), 1);
  EXPECT_TRUE(shop->Farm3);

  // No seed left: nothing changes and the popup stays open.
  call(*shop, "ClickButtonFarm3");
  call(*shop, "PlantCarrotSeed");
  EXPECT_EQ(saved("Farm3Plant"), 0);
  EXPECT_EQ(saved("Farm3Day"), 0);
  EXPECT_EQ(saved("CarrotSeed"), 0);
  EXPECT_EQ(saved("PlantCarrot3"), 0);
  EXPECT_TRUE(shop->Farm3);
  EXPECT_TRUE(shown("PopupPlant1"));
}

TEST_F(PlotTest, PlantingWithoutAPendingPlotDoesNothing) {
  saved("TomatoSeed") = 3;
  call(*shop, "PlantTomatoSeed");
  EXPECT_EQ(saved("TomatoSeed"), 3);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(saved(plantName(p)), 0);
}

TEST_F(PlotTest, HarvestYieldDependsOnVegetableAndPlot) {
  for (const Crop& c : kCrops) {
    for (int plot = 1; plot <= 3; ++plot) {
      SCOPED_TRACE(plotName(c.stem, plot));
      // Stock and harvest count add up over all thirty rounds, so each round compares with the
      // values before it.
      const int before = saved(c.stock);
      const int harvests = saved("HarvestFristTime");
      ripeOn(plot, c);
      const std::string n = std::to_string(plot);
      press("HarvestButton" + n);
      EXPECT_EQ(saved(c.stock) - before, c.yield[plot - 1]);
      EXPECT_EQ(saved(dayName(plot)), 0);
      EXPECT_EQ(saved(plantName(plot)), 0);
      EXPECT_EQ(saved(flagName(c, plot)), 0);
      EXPECT_EQ(saved("HarvestFristTime"), harvests + 1);
      EXPECT_TRUE(shown("PlantButton" + n));
      EXPECT_FALSE(shown("HarvestButton" + n));
      EXPECT_FALSE(shown("PerfectPlantUI" + n));
      EXPECT_FALSE(shown(objectName(c, plot)));
      const std::string icon = "IconFarm" + n + "[" + std::to_string(c.number - 1) + "]";
      EXPECT_TRUE(shown(icon));
      // The icon shows for about one second: still there at 0.9, gone at 1.1.
      seconds(0.9);
      EXPECT_TRUE(shown(icon));
      seconds(0.2);
      EXPECT_FALSE(shown(icon));
    }
  }
}

TEST_F(PlotTest, HarvestOfAnUnknownPlantOnlyCounts) {
  // One past the highest plant number, so no vegetable matches and the plot keeps its day and
  // plant.
  saved("Farm2Plant") = 11;
  saved("Farm2Day") = 4;
  call(*shop, "HarvestProdect2");
  EXPECT_EQ(saved("HarvestFristTime"), 1);
  EXPECT_EQ(saved("Farm2Day"), 4);
  EXPECT_EQ(saved("Farm2Plant"), 11);
}

TEST_F(PlotTest, MarkStaysWhileAnotherPlotIsRipe) {
  saved("PlantOnion1") = 1;
  saved("Farm1Plant") = 6;
  saved("Farm1Day") = 7;
  saved("PlantCarrot3") = 1;
  saved("Farm3Plant") = 4;
  saved("Farm3Day") = 5;
  Enter();
  engine().frame();
  press("HarvestButton1");
  // The harvest hides the mark at once. The next frame finds the carrot on plot 3 ripe, day 5 of
  // 5, and shows it again.
  EXPECT_FALSE(shown("FarmMark"));
  engine().frame();
  EXPECT_TRUE(shown("FarmMark"));
  EXPECT_EQ(saved("OnionNumber"), 2);
}

TEST_F(PlotTest, ClearPlant1DropsFlagsOnly) {
  saved("GarlicSeed") = 1;
  call(*shop, "ClickButtonFarm1");
  call(*shop, "PlantGarlicSeed");
  NextDay();
  call(*shop, "ClearPlant1");
  EXPECT_EQ(saved("PlantGarlic1"), 0);
  // Day and plant number survive, yet the next scene start shows an empty plot: the flags decide
  // what is restored.
  EXPECT_EQ(saved("Farm1Day"), 2);
  EXPECT_EQ(saved("Farm1Plant"), 5);
  EXPECT_FALSE(shown("PlantButton1")) << "the display waits for the next scene start";
  Enter();
  EXPECT_TRUE(shown("PlantButton1"));
  EXPECT_FALSE(shown("DelayBar1"));
}

}  // namespace
}  // namespace hd::testing

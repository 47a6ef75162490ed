// The hub's screens draw and name things from the art table, and stage them
// where a player expects them: people in the boat, buildings on land, crops
// by growth stage, a wheel whose pointer shows the prize paid.
#include <gtest/gtest.h>

#include <string>

#include "engine/art.h"
#include "support/home.h"

namespace hd {
namespace {

using testing::Hub;

// A missing key is recorded as a failure here, and the caller gets an empty Art, so it can go on
// comparing without a null check. The static outlives the call, which keeps the returned reference
// valid.
const Art& artOf(Hub& hub, const char* key) {
  const Art* a = hub.engine().art().find(key);
  EXPECT_NE(a, nullptr) << key;
  static const Art none;
  return a ? *a : none;
}

// Fills the template by replacing each "{name}", six characters long, with the table's name for
// the key: with the name "Abc", "+1 {name}" becomes "+1 Abc". The search restarts from the
// beginning after each replacement, so the name itself must not contain "{name}".
std::string named(Hub& hub, const char* key, std::string text) {
  const std::string name(hub.engine().art().name(key));
  for (std::size_t at; (at = text.find("{name}")) != std::string::npos;) text.replace(at, 6, name);
  return text;
}

TEST(ArtOnScreens, ShopsStocksSurveysOrdersAndCountersDrawTheTablesThings) {
  Hub hub({{"FirstHome", 1}, {"Farm", 3}, {"Stove", 1}});
  const struct {
    const char* object;
    const char* key;
  } pictures[] = {
      {"MushroomSeedBuyIcon", "Mushroom"},        // seed shop
      {"BuyMayonnaiseIcon", "Mayonnaise"},        // pantry shop
      {"BellPepperSeedStockIcon", "Bellpepper"},  // farm stock
      {"ScallopChipIcon", "Scallop"},             // kitchen stock
      {"ShellfishChipIcon", "Shellfish"},
      {"SashimiCardIcon", "Sashimi"},  // dishes
      {"SushiCardIcon", "Sushi"},
      {"ItemSet2[2]", "SeaUrchin"},   // diving pickups
      {"ItemDigSet1[0]", "IronOre"},  // dig finds
      {"GetDigSet4[3]", "GoldOre"},
      {"DeliveryOrder3Icon", "Sashimi"},  // orders
      {"ExchangeOrder3Want3", "Bellpepper"},
      {"CoinIcon", "Money"},  // counters of the top bar
      {"FoodIcon", "Food"},
      {"TrashIcon", "Trash"},
      {"Boat", "Boat"},  // the harbour
      {"CatPlayer", "Cat"},
      {"KitchenBase", "KitchenHouse"},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.object);
    const GameObject* o = &hub.object(p.object);
    // Asserted rather than expected because the next lines read through image; the first object
    // without a picture ends the test.
    ASSERT_TRUE(o->image);
    const Art& a = artOf(hub, p.key);
    // Sprite, badge and colour are compared separately, so a picture with the right sprite but
    // another thing's badge or tint still fails.
    EXPECT_EQ(o->image->sprite, a.sprite);
    EXPECT_EQ(o->image->badge, a.badge);
    EXPECT_EQ(o->image->color, a.color);
  }
  const struct {
    const char* object;
    const char* key;
    const char* text;
  } names[] = {
      {"PickledCucumberChipName", "PickledCucumber", "{name}"},
      {"BuyPickledCumberTitle", "PickledCucumber", "{name}"},
      {"TentacledSquidChipName", "TentacledSquid", "{name}"},
      {"GetSet2[2]Name", "SeaUrchin", "+1 {name}"},
      {"ItemDigSet3[5]Name", "WoodBoard", "{name}"},
      {"DeliveryOrder2Want", "RoastedMushroom", "{name}"},
      {"IconBuygarnish[0]", "Wasabi", "+1 {name}"},
      {"DishIcon[2]", "Sashimi", "+1 {name}"},
  };
  // The expected text is built from the art table, so renaming a thing there does not break this
  // test, while a screen that spells the name by itself does.
  for (const auto& n : names) EXPECT_EQ(hub.text(n.object), named(hub, n.key, n.text)) << n.object;
  // Alike things stay apart on screen.
  EXPECT_NE(hub.object("ItemDigSet1[0]").image->sprite, hub.object("ItemDigSet1[2]").image->sprite);
  EXPECT_NE(hub.object("ItemSet1[3]").image->sprite, hub.object("ItemSet1[5]").image->sprite);
}

struct Box {
  float left, top, right, bottom;
};
// Treats worldPos() as the centre of the object, with y growing downwards, so bottom is the larger
// y. An object at (100, 50) of size 40 by 20 gives left 80, top 40, right 120, bottom 60.
Box box(const GameObject& o) {
  const Vec2 p = o.worldPos();
  return {p.x - o.size.x / 2, p.y - o.size.y / 2, p.x + o.size.x / 2, p.y + o.size.y / 2};
}

TEST(HarbourStaging, PeopleSitInTheBoatAndBuildingsStandOnLandEveryWeekday) {
  const char* onLand[] = {
      "KitchenBase",      "Kitchen[0]",      "Craftsman",      "FarmBase",     "FarmBaseLv3",
      "PeopleHome",       "PeopleHome2",     "PeopleHome3",    "PeopleHome4",  "PeopleHomeGardener",
      "PeopleHomeLotery", "PeopleHomeCook",  "PeopleExchange", "FestivalMake", "FestivalVegetibleGirl",
      "HomePlayer2",      "FestivalGovernor"};
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    // Each weekday gets a fresh scene, since the figures are laid out from the stored day when the
    // scene starts.
    Hub hub({{"FirstHome", 1}, {"Endofday", day}, {"Farm", 3}, {"Stove", 1}});
    const Box shore = box(hub.object("Shore"));
    const Box boat = box(hub.object("Boat"));
    for (const char* name : {"HomePlayer", "CatPlayer"}) {
      // A figure that is away on this day is skipped, not failed; DayLayout in test_hub.cpp checks
      // who appears when.
      if (!hub.shown(name)) continue;
      const Box b = box(hub.object(name));
      const float middle = (b.left + b.right) / 2;
      EXPECT_GT(middle, boat.left) << name;
      EXPECT_LT(middle, boat.right) << name;
      // Drawn behind the boat with the lower part of the figure inside the hull.
      EXPECT_GT(b.bottom, (boat.top + boat.bottom) / 2) << name;
      EXPECT_LT(b.bottom, boat.bottom) << name;
    }
    int standing = 0;
    for (const char* name : onLand) {
      if (!hub.shown(name)) continue;
      ++standing;
      const Box b = box(hub.object(name));
      EXPECT_GE(b.bottom, shore.top) << name;
      EXPECT_LE(b.bottom, shore.bottom) << name;
    }
    // Without this minimum the loop above would also pass on a day when nothing on land was shown.
    EXPECT_GE(standing, 4);
  }
}

TEST(HarbourStaging, CalendarIconShowsTheGamesDay) {
  for (int day : {1, 17, 28}) {
    Hub hub({{"FirstHome", 1}, {"Endofday", day}});
    EXPECT_EQ(hub.text("CalenderDayText"), std::to_string(day));
  }
}

// The days left are 5 minus the day: day 1 gives 4 and day 4 gives 1, with the singular "day".
// From day 5 on the note stays "ripe!", so day 9 must not count below zero.
TEST(HarbourStaging, CropsAreDrawnByGrowthStageWithTheDaysLeft) {
  // A mushroom ripens on day 5.
  const struct {
    int day;
    bool seedling;
    float scale;
    const char* note;
  } cases[] = {
      {1, true, 0.5f, "Mushroom \u00b7 ripe in 4 days"},  {3, false, 0.72f, "Mushroom \u00b7 ripe in 2 days"},
      {4, false, 0.72f, "Mushroom \u00b7 ripe in 1 day"}, {5, false, 1.0f, "Mushroom \u00b7 ripe!"},
      {9, false, 1.0f, "Mushroom \u00b7 ripe!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    Hub hub({{"FirstHome", 1}, {"Farm", 1}, {"PlantMushroom1", 1}, {"Farm1Plant", 1}, {"Farm1Day", c.day}});
    hub.call("HarvestOpen");
    hub.engine().frame();
    const GameObject* crop = &hub.object("MushroomObjectUI1");
    ASSERT_TRUE(crop->image);
    // Both sides are booleans: a seedling must show a sprite other than the table's mushroom, and
    // each later stage must show exactly that one.
    EXPECT_EQ(crop->image->sprite == artOf(hub, "Mushroom").sprite, !c.seedling);
    // The full width is 150, so the stages measure 75, 108 and 150.
    EXPECT_FLOAT_EQ(crop->size.x, 150 * c.scale);
    EXPECT_EQ(hub.text("MushroomObjectUI1Note"), c.note);
  }
}

TEST(CapsuleWheel, ThePrizeUnderThePointerIsThePrizePaid) {
  // TrashScore starts at 12, the number of spins pressed below.
  Hub hub({{"FirstHome", 1}, {"Endofday", 3}, {"TrashScore", 12}});
  hub.call("LoteryOpen");
  hub.engine().frame();
  int golds = 0;
  for (int spin = 0; spin < 12; ++spin) {
    SCOPED_TRACE("spin " + std::to_string(spin));
    hub.press("LoterySpinButton");
    // Gives the wheel time to come to rest before the ball and the positions of the marks are
    // read.
    hub.seconds(3);
    const int ball = hub.world().Wheels.Ball;
    ASSERT_GT(ball, 0);
    // The mark nearest the pointer at the top of the wheel.
    const GameObject* top = nullptr;
    // Finds the mark with the smallest y, which is the highest on screen: of marks at y 300, 180
    // and 420, the one at 180 wins. The null check on top lets the first mark start the
    // comparison.
    for (int k = 0; k < 8; ++k) {
      const GameObject* m = &hub.object("WheelPrize[" + std::to_string(k) + "]");
      if (m && (!top || m->worldPos().y < top->worldPos().y)) top = m;
    }
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->label->text(), ball == 1 ? "50" : "5");
    golds += ball == 1;
    // The capsule that came out is the one shown under the outlet.
    EXPECT_GT(hub.object(ball == 1 ? "LoteryBallGold" : "LoteryBallSilver").image->color.a, 0);
    EXPECT_EQ(hub.object(ball == 1 ? "LoteryBallSilver" : "LoteryBallGold").image->color.a, 0);
  }
  // At least one spin has to pay 50, or the gold side of the checks above would not have been
  // exercised.
  EXPECT_GT(golds, 0);
}

}  // namespace
}  // namespace hd

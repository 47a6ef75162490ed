// The save store's key table, the read rule, the save points' key lists, the
// calendar wrap and a new game's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game.h"
#include "home/home_controller.h"
#include "state/calendar_wrap.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {
namespace {

using Names = std::vector<std::string>;

Names expand(const std::string& prefix, int from, int to, const std::string& suffix = "") {
  Names out;
  for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i) + suffix);
  return out;
}

Names concat(std::initializer_list<Names> parts) {
  Names out;
  for (const Names& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Names kPlantVegetables = {"PlantMushroom", "PlantPepper",     "PlantPotato",   "PlantCarrot",   "PlantGarlic",
                                "PlantOnion",    "PlantBellPepper", "PlantBroccoli", "PlantEggPlant", "PlantTomato"};

// Plots 1, 2, 3, each with the vegetables in their list order.
Names plantFlags() {
  Names out;
  for (int plot = 1; plot <= 3; ++plot)
    for (const auto& v : kPlantVegetables) out.push_back(v + std::to_string(plot));
  return out;
}

// The progress block, by group as the save store's table lists it.
Names progressKeysByGroup() {
  return concat({
      {"RodChange", "Rod2", "BaitChange", "TankChange", "Tank2", "EngineChange", "Engine2", "PlayGameRange"},
      {"FishCaught", "CookFristTime", "FirstDive", "DeliveryFristTime", "HarvestFristTime", "ExchangeFristTime"},
      {"Stove", "Farm"},
      {"Farm1Day", "Farm2Day", "Farm3Day", "Farm1Plant", "Farm2Plant", "Farm3Plant"},
      plantFlags(),
      {"Diving1Day", "Diving2Day", "Survey1", "Survey2", "Survey3", "Survey4", "GetItem"},
      expand("PickupRandom", 1, 5),
      expand("PickupDigRandom", 1, 5),
      {"IronOreNumber", "CopperOreNumber", "StoneNumber", "GoldOreNumber", "LogWoodNumber", "WoodBoardNumber"},
      {"PepperSeed", "EggplantSeed", "MushroomSeed", "TomatoSeed", "PotatoSeed", "CarrotSeed", "GarlicSeed",
       "OnionSeed", "BroccoliSeed", "BellpepperSeed"},
      {"PepperNumber", "EggplantNumber", "MushroomNumber", "PotatoNumber", "CarrotNumber", "TomatoNumber",
       "GarlicNumber", "OnionNumber", "BroccoliNumber", "BellpepperNumber", "BeetrootNumber", "LettuceNumber"},
      {"OilNumber", "SauceNumber", "WasabiNumber", "FlourNumber", "ButterNumber", "MilkNumber", "HoneyNumber",
       "ChiliSauceNumber", "MayonnaiseNumber", "RiceNumber", "PickledcucumberNumber", "EggNumber", "FishNumber1",
       "FishNumber2"},
      {"SeaweedNumber", "ShrimpNumber", "SeaUrchinNumber", "ShellfishNumber", "MusselsNumber", "ScallopNumber",
       "TentacledSquidNumber", "SquidNumber", "CrabNumber", "LobsterNumber", "SpawnNumber", "OysterNumber",
       "BananaSquidNumber"},
      {"RiceBall", "Sashimi", "RoastedMushroom", "FriedFish", "FishOmelette", "Sushi", "RankingVegetable"},
  });
}

struct OtherKey {
  std::string key;
  std::string owner;
};

// The 45 keys outside the block, with the class whose field each holds: the
// 35 from the start, then the crafted machines and a trip's unsold fish.
std::vector<OtherKey> otherKeys() {
  std::vector<OtherKey> out;
  for (const char* k : {"Endofday", "Season", "Year", "Score", "Money", "Diamond", "Food", "Trophy1", "TrophyTotol"})
    out.push_back({k, "HomeController"});
  out.push_back({"TrashScore", "Player"});
  for (const char* k : {"FirstHome", "Ratecount", "getFishCaught1", "getFishCaught10", "getCookFrist", "getFirstDive",
                        "getDeliveryFristTime", "getHarvestFristTime", "getExchangeFristTime"})
    out.push_back({k, "HomeController"});
  out.push_back({"SumScoreFish", "GameController"});
  out.push_back({"FirstGame", "GameController"});
  for (const auto& k : concat({expand("Fish", 1, 7, "Number"), expand("Fish", 1, 7, "Weight")}))
    out.push_back({k, "Collection"});
  for (const char* k : {"MakeWaterFiller", "MakeFermantionTank", "MakeCheeseMaker"}) out.push_back({k, "DataSave"});
  for (const auto& k : expand("FishEndday", 1, 7, "")) out.push_back({k, "GameController"});
  return out;
}

// DataSave's fields in their declaration order.
Names dataSaveDeclarationOrder() {
  const Names keyed = progressKeysByGroup();
  auto slice = [&](const std::string& first, const std::string& last) {
    auto a = std::find(keyed.begin(), keyed.end(), first), b = std::find(keyed.begin(), keyed.end(), last);
    return Names(a, b + 1);
  };
  return concat({
      slice("RodChange", "PlayGameRange"),
      {"MakeWaterFiller", "MakeFermantionTank", "MakeCheeseMaker"},
      slice("FishCaught", "ExchangeFristTime"),
      {"Stove", "Farm", "Farm1Day", "Farm2Day", "Farm3Day"},
      slice("Diving1Day", "PickupDigRandom5"),
      plantFlags(),
      slice("IronOreNumber", "BananaSquidNumber"),
      {"RiceBall", "Sashimi", "RoastedMushroom", "FriedFish", "FishOmelette", "Sushi"},
      {"Farm1Plant", "Farm2Plant", "Farm3Plant", "RankingVegetable"},
  });
}

std::set<std::string> asSet(const Names& n) { return {n.begin(), n.end()}; }

TEST(StoreKeys, TableHoldsExactlyTheBlockAndTheOtherKeys) {
  const Names progress = progressKeysByGroup();
  ASSERT_EQ(progress.size(), 131u);
  ASSERT_EQ(asSet(progress).size(), 131u);
  const auto others = otherKeys();
  ASSERT_EQ(others.size(), 45u);

  const auto& table = storeKeys();
  ASSERT_EQ(table.size(), 176u);
  std::set<std::string> seen;
  for (const StoreKey& k : table) EXPECT_TRUE(seen.insert(std::string(k.key)).second) << "duplicate " << k.key;

  Names tableProgress;
  for (const StoreKey& k : table)
    if (k.progress) tableProgress.push_back(std::string(k.key));
  EXPECT_EQ(asSet(tableProgress), asSet(progress));
  for (const std::string& k : progress) {
    const StoreKey* sk = findStoreKey(k);
    ASSERT_NE(sk, nullptr) << k;
    EXPECT_TRUE(sk->progress) << k;
    EXPECT_EQ(sk->owner, "DataSave") << k;
  }
  Names block(progressKeys().begin(), progressKeys().end());
  EXPECT_EQ(asSet(block), asSet(progress));
  EXPECT_EQ(block.size(), 131u);

  for (const OtherKey& o : others) {
    const StoreKey* sk = findStoreKey(o.key);
    ASSERT_NE(sk, nullptr) << o.key;
    EXPECT_FALSE(sk->progress) << o.key;
    EXPECT_EQ(sk->owner, o.owner) << o.key;
  }
}

// A key is the field's own name: world-state keys name a world field of the
// owner, controller keys name an integer field of the owning controller class.
TEST(StoreKeys, EveryKeyIsItsFieldName) {
  Game game;
  World& w = game.world();
  for (const StoreKey& k : storeKeys()) {
    SCOPED_TRACE(std::string(k.key));
    if (!k.onController) {
      const WorldField* f = World::field(k.owner, k.key);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->kind, ValueKind::Int);
      EXPECT_EQ(f->progress, k.progress);
      EXPECT_EQ(storeSlot(w, k.key), w.intField(k.owner, k.key));
      continue;
    }
    const ClassInfo* cls = game.engine().registry().find(k.owner);
    ASSERT_NE(cls, nullptr) << "no controller class " << k.owner << " for key " << k.key;
    const FieldInfo* f = cls->field(k.key);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, FieldKind::Int);
  }
}

TEST(StoreKeys, CraftedMachinesHaveTheirOwnKeysOutsideTheBlock) {
  for (const char* name : {"MakeWaterFiller", "MakeFermantionTank", "MakeCheeseMaker"}) {
    SCOPED_TRACE(name);
    const WorldField* f = World::field("DataSave", name);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->progress);
    const StoreKey* k = findStoreKey(name);
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->progress);
  }
  // The block itself is as it always was: 131 keys, the machines not among them.
  World saved;
  saved.DataSave.MakeWaterFiller = saved.DataSave.MakeFermantionTank = saved.DataSave.MakeCheeseMaker = 1;
  SaveDATA(saved);
  EXPECT_EQ(saved.prefs.size(), 131u);
}

TEST(StoreKeys, DataSaveFieldsInDeclarationOrder) {
  const Names expected = dataSaveDeclarationOrder();
  ASSERT_EQ(expected.size(), 134u);
  Names actual;
  for (const WorldField& f : World::fields())
    if (f.owner == "DataSave") {
      actual.push_back(std::string(f.name));
      EXPECT_EQ(f.kind, ValueKind::Int) << f.name;
    }
  EXPECT_EQ(actual, expected);
}

// Every read passes the field's value as the default: a key never written
// leaves the field alone, a written one replaces it.
TEST(StoreRead, MissingKeyKeepsTheField) {
  World w;
  w.HomeController.Money = 42;
  w.HomeController.Endofday = 9;
  w.DataSave.Stove = 2;
  w.DataSave.Farm = 3;
  w.prefs.setInt("Endofday", 17);
  w.prefs.setInt("Farm", 0);

  storeRead(w, "Money");
  storeRead(w, "Endofday");
  LoadDATA(w);
  EXPECT_EQ(w.HomeController.Money, 42);
  EXPECT_EQ(w.HomeController.Endofday, 17);
  EXPECT_EQ(w.DataSave.Stove, 2);
  EXPECT_EQ(w.DataSave.Farm, 0);  // a stored 0 is a value, not "missing"

  // Unknown keys and controller keys without their controller change nothing.
  storeRead(w, "NoSuchKey");
  storeRead(w, "FirstHome");
  EXPECT_EQ(storeSlot(w, "FirstHome"), nullptr);
  EXPECT_EQ(w.prefs.size(), 2u);

  // Reads never write.
  const auto writes = w.prefs.writeCount();
  storeReadAll(w, keys::kHomeStartReads);
  LoadDATA(w);
  EXPECT_EQ(w.prefs.writeCount(), writes);
}

std::vector<std::string> toNames(std::span<const std::string_view> s) { return {s.begin(), s.end()}; }

TEST(SavePoints, KeyListsAndTheirOrder) {
  const Names getKeys = {"getFishCaught1",       "getFishCaught10",     "getCookFrist",        "getFirstDive",
                         "getDeliveryFristTime", "getHarvestFristTime", "getExchangeFristTime"};
  const struct {
    const char* name;
    std::span<const std::string_view> actual;
    Names expected;
  } lists[] = {
      {"home save", keys::kHomeSave,
       concat({{"SumScoreFish"},
               expand("Fish", 1, 5, "Number"),
               {"Endofday", "Season", "Year", "Score", "Money", "Diamond", "Food", "FirstHome", "Ratecount",
                "TrashScore", "Trophy1", "TrophyTotol"},
               getKeys})},
      {"home start", keys::kHomeStartReads,
       concat({{"Endofday", "Season", "Year", "Score", "Money", "Diamond", "Food", "FirstHome", "Ratecount"},
               getKeys,
               {"Trophy1", "TrophyTotol"}})},
      {"sleep",
       keys::kSleepWrites,
       {"Endofday", "Season", "Year", "Score", "Money", "Diamond", "TrashScore", "Farm1Day", "Farm2Day", "Farm3Day",
        "Diving1Day", "Diving2Day"}},
      {"end of day", keys::kEndOfDayWrites,
       concat({{"Endofday", "Farm1Day", "Farm2Day", "Farm3Day", "Diving1Day", "Diving2Day", "Money", "Score"},
               expand("Fish", 1, 7, "Number")})},
      {"festival",
       keys::kFestivalWrites,
       {"Endofday", "Farm1Day", "Farm2Day", "Farm3Day", "Diving1Day", "Diving2Day", "Money", "Score", "Trophy1"}},
      {"trip start", keys::kTripStartReads, {"Food", "FishNumber1", "FirstGame", "FishCaught", "SumScoreFish"}},
      {"trip end", keys::kTripEndWrites, {"FishNumber1", "FishCaught", "SumScoreFish", "Food", "FirstGame"}},
      {"calendar", keys::kCalendarReads, {"Endofday", "Season", "Year"}},
      {"collection", keys::kCollectionReads, concat({expand("Fish", 1, 7, "Number"), expand("Fish", 1, 7, "Weight")})},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(toNames(l.actual), l.expected);
    for (const auto& k : l.expected) EXPECT_NE(findStoreKey(k), nullptr) << k;
  }
}

// The home save writes its 25 keys and the whole block, and nothing else.
TEST(SavePoints, HomeSaveWritesTheListThenTheBlock) {
  Game game;
  ASSERT_TRUE(game.engine().loadScene("Home"));
  game.engine().frame();
  auto* home = game.engine().findObjectOfType<HomeController>();
  ASSERT_NE(home, nullptr);
  World& w = game.world();
  w.HomeController.Money = 321;
  w.DataSave.Farm2Plant = 7;
  w.Collection.Fish6Number = 2;  // not a home-save key
  home->FirstHome = 1;
  home->getCookFrist = 1;
  const auto before = w.prefs.writeCount();
  home->SaveData();
  EXPECT_EQ(w.prefs.writeCount() - before, 25u + 131u + 3u);
  std::set<std::string> expected = asSet(toNames(keys::kHomeSave));
  for (auto k : progressKeys()) expected.insert(std::string(k));
  for (auto k : keys::kCraftedMachines) expected.insert(std::string(k));
  std::set<std::string> stored;
  for (const auto& [k, v] : w.prefs.values()) stored.insert(k);
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(w.prefs.getInt("Money", -1), 321);
  EXPECT_EQ(w.prefs.getInt("Farm2Plant", -1), 7);
  EXPECT_EQ(w.prefs.getInt("FirstHome", -1), 1);
  EXPECT_EQ(w.prefs.getInt("getCookFrist", -1), 1);
  EXPECT_FALSE(w.prefs.has("Fish6Number"));
}

TEST(CalendarWrap, WrapRollsDayAndSeason) {
  const struct {
    int day, season, year;
    int wantDay, wantSeason, wantYear;
  } cases[] = {
      {1, 1, 0, 1, 1, 0},  {28, 1, 0, 28, 1, 0}, {29, 1, 0, 1, 2, 0}, {29, 2, 3, 1, 3, 3},  {29, 3, 0, 1, 1, 1},
      {29, 3, 7, 1, 1, 8}, {1, 4, 0, 1, 1, 1},   {40, 1, 0, 1, 2, 0}, {28, 3, 2, 28, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.day << "/" << c.season << "/" << c.year);
    World w;
    w.HomeController.Endofday = c.day;
    w.HomeController.Season = c.season;
    w.HomeController.Year = c.year;
    CalendarWrap(w);
    EXPECT_EQ(w.HomeController.Endofday, c.wantDay);
    EXPECT_EQ(w.HomeController.Season, c.wantSeason);
    EXPECT_EQ(w.HomeController.Year, c.wantYear);
    // Wrapping again changes nothing.
    CalendarWrap(w);
    EXPECT_EQ(w.HomeController.Endofday, c.wantDay);
    EXPECT_EQ(w.HomeController.Season, c.wantSeason);
  }
}

TEST(CalendarWrap, DayClassIsTheDayOfTheWeek) {
  const std::pair<int, int> cases[] = {{1, 1},  {6, 6},  {7, 7},  {8, 1},  {13, 6},
                                       {14, 7}, {20, 6}, {27, 6}, {28, 7}, {29, 1}};
  for (auto [day, cls] : cases) EXPECT_EQ(DayClass(day), cls) << day;
}

// A stored day 29 (a rollover on day 28) shows as day 1 of the next season
// when the home scene starts, and season 3 rolls into the next year.
TEST(CalendarWrap, HomeStartWrapsTheStoredCalendar) {
  const struct {
    int day, season, year;
    int wantSeason, wantYear;
  } cases[] = {{29, 1, 0, 2, 0}, {29, 3, 0, 1, 1}, {29, 3, 4, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.season << "/" << c.year);
    Game game;
    World& w = game.world();
    w.prefs.setInt("Endofday", c.day);
    w.prefs.setInt("Season", c.season);
    w.prefs.setInt("Year", c.year);
    ASSERT_TRUE(game.engine().loadScene("Home"));
    game.engine().frame();
    EXPECT_EQ(w.HomeController.Endofday, 1);
    EXPECT_EQ(w.HomeController.Season, c.wantSeason);
    EXPECT_EQ(w.HomeController.Year, c.wantYear);
    // The wrap reaches the store whole in the same frame: day, season and
    // year together, so a later start never wraps (counts) it again.
    EXPECT_EQ(w.prefs.getInt("Endofday", 0), 1);
    EXPECT_EQ(w.prefs.getInt("Season", 0), c.wantSeason);
    EXPECT_EQ(w.prefs.getInt("Year", -1), c.wantYear);
    Game again;
    for (const auto& [k, v] : w.prefs.values()) again.world().prefs.setInt(k, v);
    ASSERT_TRUE(again.engine().loadScene("Home"));
    again.engine().frame();
    EXPECT_EQ(again.world().HomeController.Season, c.wantSeason);
    EXPECT_EQ(again.world().HomeController.Year, c.wantYear);
  }
}

TEST(FirstRun, EveryFieldStartsAtZeroExceptTheFew) {
  World w;
  EXPECT_EQ(w.HomeController.Endofday, 1);
  EXPECT_EQ(w.HomeController.Season, 1);
  EXPECT_EQ(w.HomeController.Year, 0);
  EXPECT_TRUE(w.HomeController.clickReady);
  const std::set<std::string> exceptions = {"HomeController.Endofday", "HomeController.Season",
                                            "HomeController.clickReady"};
  for (const WorldField& f : World::fields()) {
    const std::string name = std::string(f.owner) + "." + std::string(f.name);
    if (exceptions.count(name)) continue;
    void* p = f.addr(w);
    switch (f.kind) {
      case ValueKind::Int:
        EXPECT_EQ(*static_cast<int*>(p), 0) << name;
        break;
      case ValueKind::Float:
        EXPECT_EQ(*static_cast<float*>(p), 0.f) << name;
        break;
      case ValueKind::Bool:
        EXPECT_FALSE(*static_cast<bool*>(p)) << name;
        break;
      case ValueKind::String:
        EXPECT_TRUE(static_cast<std::string*>(p)->empty()) << name;
        break;
    }
  }
}

// A new game opens the home scene on day 1 of "Spring", year 0, with nothing
// owned, and writes nothing until a save point.
TEST(FirstRun, EmptyStoreHomeStartKeepsTheFirstRunValues) {
  Game game;
  ASSERT_TRUE(game.engine().loadScene("Home"));
  game.engine().frames(30);
  World& w = game.world();
  EXPECT_EQ(w.HomeController.Endofday, 1);
  EXPECT_EQ(w.HomeController.Season, 1);
  EXPECT_EQ(w.HomeController.Year, 0);
  for (int v : {w.HomeController.Money, w.HomeController.Diamond, w.HomeController.Food, w.DataSave.RodChange,
                w.DataSave.TankChange, w.DataSave.EngineChange, w.DataSave.Stove, w.DataSave.Farm})
    EXPECT_EQ(v, 0);
  auto* home = game.engine().findObjectOfType<HomeController>();
  ASSERT_NE(home, nullptr);
  EXPECT_NE(home->FirstHome, 1);
  EXPECT_EQ(w.prefs.size(), 0u);
}

}  // namespace
}  // namespace hd

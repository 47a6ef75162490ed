// The save store's key table, the read rule, the save points, the calendar
// wrap and a new game's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/game.h"
#include "home/home_controller.h"
#include "state/calendar_wrap.h"
#include "state/fish_records.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {
namespace {

// The key table as text, one key a line: its name, owner, where it is kept
// and its uses. Stored files are read by these names: a key renamed, moved
// out of its save set or dropped loses a player's progress, so every change
// to the table shows here as a changed line of the golden file.
std::string describeKeys() {
  static const std::pair<std::uint32_t, const char*> kUses[] = {
      {kUseHomeStart, "home-start"}, {kUseHomeSave, "home-save"},
      {kUseTripStart, "trip-start"}, {kUseTripKeeps, "trip-keeps"}, {kUseTripEnd, "trip-end"},
      {kUseTripSale, "trip-sale"},   {kUseSleep, "sleep"},          {kUseEndOfDay, "end-of-day"},
      {kUseFestival, "festival"},    {kUseCalendar, "calendar"},    {kUseCollection, "collection"},
  };
  std::ostringstream out;
  for (const StoreKey& k : storeKeys()) {
    out << k.key << ' ' << k.owner << ' ' << (k.progress ? "block" : k.onController ? "controller" : "world");
    for (const auto& [bit, name] : kUses)
      if (k.uses & bit) out << ' ' << name;
    out << '\n';
  }
  return out.str();
}

TEST(StoreKeys, TableMatchesTheGoldenFile) {
  const std::filesystem::path golden = std::filesystem::path(HD_TEST_DIR) / "state" / "store_keys.golden";
  const std::string now = describeKeys();
  if (std::getenv("HD_UPDATE_GOLDEN")) {
    std::ofstream(golden) << now;
    GTEST_SKIP() << "wrote " << golden;
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << golden << " is missing; HD_UPDATE_GOLDEN=1 writes it";
  const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (now == before) return;
  // Name the lines that differ rather than print both tables.
  const auto lines = [](const std::string& text) {
    std::set<std::string> out;
    std::istringstream is(text);
    for (std::string l; std::getline(is, l);) out.insert(l);
    return out;
  };
  const std::set<std::string> was = lines(before), is = lines(now);
  std::string changes;
  for (const std::string& l : was)
    if (!is.count(l)) changes += "\n  - " + l;
  for (const std::string& l : is)
    if (!was.count(l)) changes += "\n  + " + l;
  ADD_FAILURE() << "the store's keys changed (if meant, HD_UPDATE_GOLDEN=1 rewrites " << golden << "):"
                << (changes.empty() ? std::string("\n  the same lines in another order") : changes);
}

// Every key is written somewhere and read back somewhere: a key only written
// is progress never restored, a key only read is progress never kept.
TEST(StoreKeys, EveryKeyIsBothWrittenAndReadBack) {
  constexpr std::uint32_t kWrites =
      kUseHomeSave | kUseTripKeeps | kUseTripEnd | kUseTripSale | kUseSleep | kUseEndOfDay | kUseFestival;
  constexpr std::uint32_t kReads =
      kUseHomeStart | kUseTripStart | kUseTripKeeps | kUseTripSale | kUseCalendar | kUseCollection;
  std::set<std::string_view> seen;
  for (const StoreKey& k : storeKeys()) {
    SCOPED_TRACE(std::string(k.key));
    EXPECT_TRUE(seen.insert(k.key).second) << "listed twice";
    EXPECT_TRUE(k.progress || (k.uses & kWrites)) << "never written";
    EXPECT_TRUE(k.progress || (k.uses & kReads)) << "never read";
  }
  // Each fish has its three keys, whatever the number of fish.
  for (const FishRecord& f : kFishRecords)
    for (std::string_view key : {f.levelKey, f.weightKey, f.enddayKey}) EXPECT_NE(findStoreKey(key), nullptr) << key;
}

// A key is the field's own name: world-state keys name a world field of the
// owner, controller keys name an integer field of the owning controller class.
TEST(StoreKeys, EveryKeyIsItsFieldName) {
  // No scene is loaded: the game is here for its world and for the engine's class registry.
  Game game;
  World& w = game.world();
  for (const StoreKey& k : storeKeys()) {
    SCOPED_TRACE(std::string(k.key));
    if (!k.onController) {
      const WorldField* f = World::field(k.owner, k.key);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->kind, ValueKind::Int);
      EXPECT_EQ(f->progress, k.progress);
      // Both lookups must give the same address, so that reading or writing the key touches the
      // field of that name.
      EXPECT_EQ(storeSlot(w, k.key), w.intField(k.owner, k.key));
      continue;
    }
    const ClassInfo* cls = game.engine().registry().find(k.owner);
    ASSERT_NE(cls, nullptr) << "no controller class " << k.owner << " for key " << k.key;
    // These keys are looked up in the class description, so no controller object is needed.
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

// Every read passes the field's value as the default: a key never written
// leaves the field alone, a written one replaces it.
TEST(StoreRead, MissingKeyKeepsTheField) {
  // Endofday and Farm are stored, Money and Stove are not. The first pair must take the stored 17
  // and 0, the second must keep 42 and 2.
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
  // FirstHome belongs to a controller object, and a bare World has none, so there is no slot to
  // fill.
  storeRead(w, "FirstHome");
  EXPECT_EQ(storeSlot(w, "FirstHome"), nullptr);
  EXPECT_EQ(w.prefs.size(), 2u);

  // Reads never write.
  const auto writes = w.prefs.writeCount();
  storeReadAll(w, keys::kHomeStartReads);
  LoadDATA(w);
  EXPECT_EQ(w.prefs.writeCount(), writes);
}

// The home scene after its first frame; null when it did not load.
HomeController* enterHome(Game& game) {
  if (!game.engine().loadScene("Home")) return nullptr;
  game.engine().frame();
  return game.engine().findObjectOfType<HomeController>();
}

// The home save writes its save set, the fish records' levels among them,
// and nothing else.
TEST(SavePoints, HomeSaveWritesItsSetAndNothingElse) {
  Game game;
  HomeController* home = enterHome(game);
  ASSERT_NE(home, nullptr);
  World& w = game.world();
  w.HomeController.Money = 321;
  w.DataSave.Farm2Plant = 7;
  w.Collection.Fish6Number = 2;
  w.Collection.Fish6Weight = 2500;  // raised by trips only, which write it at once
  home->FirstHome = 1;
  home->getCookFrist = 1;
  home->SaveData();
  const std::set<std::string_view> expected(homeSaveSet().begin(), homeSaveSet().end());
  std::set<std::string_view> stored;
  for (const auto& [k, v] : w.prefs.values()) stored.insert(k);
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(w.prefs.getInt("Money", -1), 321);
  EXPECT_EQ(w.prefs.getInt("Farm2Plant", -1), 7);
  EXPECT_EQ(w.prefs.getInt("FirstHome", -1), 1);
  EXPECT_EQ(w.prefs.getInt("getCookFrist", -1), 1);
  EXPECT_EQ(w.prefs.getInt("Fish6Number", -1), 2);
  EXPECT_FALSE(w.prefs.has("Fish6Weight"));
}

// What the harbour keeps comes back with the next harbour start, each key to
// its own field: every key the home save writes and the home start reads,
// given a value of its own, goes out and comes back in a new process.
TEST(SavePoints, TheHarbourRoundTripsEveryKeyItReads) {
  Game first;
  HomeController* home = enterHome(first);
  ASSERT_NE(home, nullptr);
  // Values the start keeps as they are: a calendar inside its ranges, flags
  // that skip the welcome panel, distinct counts for the rest.
  const std::map<std::string_view, int> fixed = {{"Endofday", 12}, {"Season", 2}, {"Year", 3}, {"FirstHome", 1}};
  std::map<std::string_view, int> given;
  int next = 2;
  for (const StoreKey& k : storeKeys()) {
    const bool saved = k.progress || (k.uses & kUseHomeSave);
    const bool read = k.progress || (k.uses & kUseHomeStart);
    if (!saved || !read) continue;
    int* slot = storeSlot(first.world(), k.key, home);
    ASSERT_NE(slot, nullptr) << k.key;
    const auto f = fixed.find(k.key);
    *slot = given[k.key] = f != fixed.end() ? f->second : next++;
  }
  home->SaveData();

  Game second;
  for (const auto& [k, v] : first.world().prefs.values()) second.world().prefs.setInt(k, v);
  HomeController* again = enterHome(second);
  ASSERT_NE(again, nullptr);
  for (const auto& [key, value] : given) {
    const int* slot = storeSlot(second.world(), key, again);
    ASSERT_NE(slot, nullptr) << key;
    EXPECT_EQ(*slot, value) << key;
  }
}

// A day past 28 becomes day 1 of the next season and the surplus is dropped, so 40 gives 1 and not
// 12. A season past 3 becomes 1 and adds a year, even with a valid day: 1/4/0 turns into 1/1/1.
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

// Days count in weeks of seven starting from 1, so 7 and 28 give 7 while 8 and 29 give 1.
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
  // Year isn't an exception, as it starts at 0 like the rest.
  const std::set<std::string> exceptions = {"HomeController.Endofday", "HomeController.Season",
                                            "HomeController.clickReady"};
  for (const WorldField& f : World::fields()) {
    const std::string name = std::string(f.owner) + "." + std::string(f.name);
    if (exceptions.count(name)) continue;
    // The address comes untyped, so kind decides the cast and has to match the field's real type.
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
  // Thirty frames give a write that comes later than the first frame time to show up in the empty
  // store check.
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
  // Only the value 1 is ruled out, so the field may hold another value by now.
  EXPECT_NE(home->FirstHome, 1);
  EXPECT_EQ(w.prefs.size(), 0u);
}

}  // namespace
}  // namespace hd

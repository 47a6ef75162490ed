#pragma once
// The store's keys. A key's text is the name of the field it holds; the
// progress block is every stored DataSave field, the other keys are listed in
// one table with their owners and uses. Reads follow one rule: read with the
// field's current value as the default.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "state/fish_records.h"

namespace hd {

struct World;
class Controller;

// Where a key is read or written besides the progress block's load and save.
// Every key list of the game is the keys of the table with one use, in table
// order: a key's row is the one place that says where it goes.
enum KeyUse : std::uint32_t {
  kUseHomeStart = 1u << 0,   // read by the harbour's start
  kUseHomeSave = 1u << 1,    // written by the home save (leaving the harbour, the festival's end)
  kUseTripStart = 1u << 2,   // read by a trip's start
  kUseTripKeeps = 1u << 3,   // read by a trip's start, written by the trip as it changes
  kUseTripEnd = 1u << 4,     // written by a trip's end
  kUseTripSale = 1u << 5,    // a trip's kept fish, written as kept and sold at the end of the day
  kUseSleep = 1u << 6,       // written by sleep's rollover
  kUseEndOfDay = 1u << 7,    // written by the end of day's return home
  kUseFestival = 1u << 8,    // written by the festival's return home
  kUseCalendar = 1u << 9,    // read by the calendar's start
  kUseCollection = 1u << 10, // read by the collection book's start
};

struct KeyRow {
  std::string_view key;    // equals the field name
  std::string_view owner;  // the class that owns the field
  bool onController;       // an ordinary field of a live controller, not world state
  std::uint32_t uses;      // KeyUse bits
};

namespace key_table {
constexpr std::uint32_t kHome = kUseHomeStart | kUseHomeSave;
constexpr std::uint32_t kDayCounter = kUseSleep | kUseEndOfDay | kUseFestival;
constexpr std::uint32_t kTripCount = kUseTripStart | kUseTripEnd;

// The keys named anywhere but the block's load and save. Rows owned by
// DataSave with a progress field are keys of the block that a save point also
// writes (their row adds only uses). Why a key is where it is:
// - the harbour reads and saves everything it shows or changes, the fish
//   records too: the end of day and the home save write the records' levels
//   from the world, so the world must hold the stored ones first;
// - the weights are only ever raised by a trip, which writes them at once;
// - sleep, the end of day and the festival write what their rollover changed.
inline constexpr KeyRow kRows[] = {
    {"Endofday", "HomeController", false, kHome | kDayCounter | kUseCalendar},
    {"Season", "HomeController", false, kHome | kUseSleep | kUseCalendar},
    {"Year", "HomeController", false, kHome | kUseSleep | kUseCalendar},
    {"Score", "HomeController", false, kHome | kUseSleep | kUseEndOfDay | kUseFestival},
    {"Money", "HomeController", false, kHome | kUseSleep | kUseEndOfDay | kUseFestival},
    {"Diamond", "HomeController", false, kHome | kUseSleep},
    {"Food", "HomeController", false, kHome | kTripCount},
    {"Trophy1", "HomeController", false, kHome | kUseFestival},
    {"TrophyTotol", "HomeController", false, kHome},
    // Thrown-away catches: also written at once by the trip and the lottery.
    {"TrashScore", "Player", false, kHome | kUseSleep | kUseTripKeeps},
    {"FirstHome", "HomeController", true, kHome},
    {"Ratecount", "HomeController", true, kHome},
    {"getFishCaught1", "HomeController", true, kHome},
    {"getFishCaught10", "HomeController", true, kHome},
    {"getCookFrist", "HomeController", true, kHome},
    {"getFirstDive", "HomeController", true, kHome},
    {"getDeliveryFristTime", "HomeController", true, kHome},
    {"getHarvestFristTime", "HomeController", true, kHome},
    {"getExchangeFristTime", "HomeController", true, kHome},
    // Every trip starts from 0: read only to keep the trip's reads whole.
    {"SumScoreFish", "GameController", false, kUseHomeSave | kTripCount},
    {"FirstGame", "GameController", true, kTripCount},
    // The crafted machines, added later: a store from before has none (unbuilt).
    {"MakeWaterFiller", "DataSave", false, kHome},
    {"MakeFermantionTank", "DataSave", false, kHome},
    {"MakeCheeseMaker", "DataSave", false, kHome},
    // Keys of the block that save points write besides.
    {"FishCaught", "DataSave", false, kTripCount},
    {"FishNumber1", "DataSave", false, kTripCount},
    {"Farm1Day", "DataSave", false, kDayCounter},
    {"Farm2Day", "DataSave", false, kDayCounter},
    {"Farm3Day", "DataSave", false, kDayCounter},
    {"Diving1Day", "DataSave", false, kDayCounter},
    {"Diving2Day", "DataSave", false, kDayCounter},
};

// The rows every fish adds: its record level, its record weight and the
// unsold kept fish of a trip cut short (added later, so it is sold when the
// game comes back instead of lost).
constexpr std::uint32_t kFishLevel = kHome | kUseEndOfDay | kUseTripKeeps | kUseCollection;
constexpr std::uint32_t kFishWeight = kUseHomeStart | kUseTripKeeps | kUseCollection;
constexpr std::uint32_t kFishEndday = kUseTripSale;

inline constexpr auto kAll = [] {
  std::array<KeyRow, std::size(kRows) + 3 * std::size(kFishRecords)> t{};
  std::size_t n = 0;
  for (const KeyRow& r : kRows) t[n++] = r;
  for (const FishRecord& f : kFishRecords) t[n++] = {f.levelKey, "Collection", false, kFishLevel};
  for (const FishRecord& f : kFishRecords) t[n++] = {f.weightKey, "Collection", false, kFishWeight};
  for (const FishRecord& f : kFishRecords) t[n++] = {f.enddayKey, "GameController", false, kFishEndday};
  return t;
}();

constexpr std::size_t countWith(std::uint32_t use) {
  std::size_t n = 0;
  for (const KeyRow& r : kAll)
    if (r.uses & use) ++n;
  return n;
}

template <std::uint32_t Use>
inline constexpr auto kWith = [] {
  std::array<std::string_view, countWith(Use)> out{};
  std::size_t n = 0;
  for (const KeyRow& r : kAll)
    if (r.uses & Use) out[n++] = r.key;
  return out;
}();
}  // namespace key_table

struct StoreKey {
  std::string_view key;    // equals the field name
  std::string_view owner;  // the class that owns the field
  bool progress;           // part of the DataSave progress block
  bool onController;       // an ordinary field of a live controller, not world state
  std::uint32_t uses;      // KeyUse bits besides the block
};

// All keys: the progress block, then the others of the key table.
const std::vector<StoreKey>& storeKeys();
const StoreKey* findStoreKey(std::string_view key);
std::span<const std::string_view> progressKeys();

// Key lists of the save points and the scene-start reads.
namespace keys {
inline constexpr const auto& kHomeSave = key_table::kWith<kUseHomeSave>;
inline constexpr const auto& kHomeStartReads = key_table::kWith<kUseHomeStart>;
inline constexpr const auto& kTripStartReads = key_table::kWith<kUseTripStart>;
// What a trip reads besides its start reads: the keys it can change.
inline constexpr const auto& kTripExtraReads = key_table::kWith<kUseTripKeeps>;
inline constexpr const auto& kTripEndWrites = key_table::kWith<kUseTripEnd>;
// The kept fish of the trip's day, by species, until the day is sold.
inline constexpr const auto& kTripSale = key_table::kWith<kUseTripSale>;
inline constexpr const auto& kSleepWrites = key_table::kWith<kUseSleep>;
inline constexpr const auto& kEndOfDayWrites = key_table::kWith<kUseEndOfDay>;
inline constexpr const auto& kFestivalWrites = key_table::kWith<kUseFestival>;
inline constexpr const auto& kCalendarReads = key_table::kWith<kUseCalendar>;
inline constexpr const auto& kCollectionReads = key_table::kWith<kUseCollection>;
// 1 from a trip's start until its day is sold: a trip cut short is sold when
// the game comes back.
inline constexpr std::string_view kTripOpen = "TripOpen";
// The player's language, its code's letters one byte each (see
// state/language_choice.h); kept apart from every save set: it is written
// when chosen. A store without it is from before languages: English.
inline constexpr std::string_view kLanguage = "Language";
}  // namespace keys

// The save sets: what the home scene, a trip and the sleep scene write
// whenever a field of theirs changed (a set is written whole). Home: its
// saved keys and the block; a trip: what it ends with,
// what it changes as it goes and its kept fish; sleep: its keys and the block.
std::span<const std::string_view> homeSaveSet();
std::span<const std::string_view> tripSaveSet();
std::span<const std::string_view> sleepSaveSet();

// The field a key holds. Keys owned by a controller need that controller
// (`owner`); nullptr when the key is unknown or its owner is missing.
int* storeSlot(World& world, std::string_view key, Controller* owner = nullptr);

// Read rule and write rule, one key or a list.
void storeRead(World& world, std::string_view key, Controller* owner = nullptr);
void storeWrite(World& world, std::string_view key, Controller* owner = nullptr);
void storeReadAll(World& world, std::span<const std::string_view> list, Controller* owner = nullptr);
void storeWriteAll(World& world, std::span<const std::string_view> list, Controller* owner = nullptr);

// The progress block (DataSave's load and save).
void LoadDATA(World& world);
void SaveDATA(World& world);

}  // namespace hd

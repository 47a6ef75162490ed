#pragma once
// The store's keys. A key's text is the name of the field it holds; the
// progress block is every stored DataSave field, the other keys are listed in
// one table with their owners. Reads follow one rule: read with the field's
// current value as the default.
#include <span>
#include <string_view>
#include <vector>

namespace hd {

struct World;
class Controller;

struct StoreKey {
  std::string_view key;    // equals the field name
  std::string_view owner;  // the class that owns the field
  bool progress;           // part of the DataSave progress block
  bool onController;       // an ordinary field of a live controller, not world state
};

// All keys: the 131 of the progress block, then the others (35 from the
// start, then the crafted machines and the unsold trip).
const std::vector<StoreKey>& storeKeys();
const StoreKey* findStoreKey(std::string_view key);
std::span<const std::string_view> progressKeys();

// Key lists of the save points and the scene-start reads.
namespace keys {
extern const std::string_view kHomeSave[25];
extern const std::string_view kHomeStartReads[18];
extern const std::string_view kTripStartReads[5];
extern const std::string_view kTripEndWrites[5];
extern const std::string_view kSleepWrites[12];
extern const std::string_view kEndOfDayWrites[15];
extern const std::string_view kFestivalWrites[9];
extern const std::string_view kCalendarReads[3];
extern const std::string_view kCraftedMachines[3];
// 1 from a trip's start until its day is sold: a trip cut short is sold when
// the game comes back.
inline constexpr std::string_view kTripOpen = "TripOpen";
// The player's language, its code's letters one byte each (see
// state/language_choice.h); kept apart from every save set: it is written
// when chosen. A store without it is from before languages: English.
inline constexpr std::string_view kLanguage = "Language";
// What a trip reads besides its start reads: the keys it can change.
extern const std::string_view kTripExtraReads[15];
// The kept fish of the trip's day, by species, until the day is sold.
extern const std::string_view kTripSale[7];
extern const std::string_view kCollectionReads[14];
}  // namespace keys

// The save sets: what the home scene, a trip and the sleep scene write
// whenever a field of theirs changed (a set is written whole).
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

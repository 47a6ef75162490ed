#include "state/store_keys.h"

#include <algorithm>

#include "state/world.h"

namespace hd {

namespace {

struct OtherKey {
  std::string_view key;
  std::string_view owner;
  bool onController;
};

// The keys outside the progress block, with the class that owns each field.
constexpr OtherKey kOtherKeys[] = {
    {"Endofday", "HomeController", false},
    {"Season", "HomeController", false},
    {"Year", "HomeController", false},
    {"Score", "HomeController", false},
    {"Money", "HomeController", false},
    {"Diamond", "HomeController", false},
    {"Food", "HomeController", false},
    {"Trophy1", "HomeController", false},
    {"TrophyTotol", "HomeController", false},
    {"TrashScore", "Player", false},
    {"FirstHome", "HomeController", true},
    {"Ratecount", "HomeController", true},
    {"getFishCaught1", "HomeController", true},
    {"getFishCaught10", "HomeController", true},
    {"getCookFrist", "HomeController", true},
    {"getFirstDive", "HomeController", true},
    {"getDeliveryFristTime", "HomeController", true},
    {"getHarvestFristTime", "HomeController", true},
    {"getExchangeFristTime", "HomeController", true},
    {"SumScoreFish", "GameController", false},
    {"FirstGame", "GameController", true},
    {"Fish1Number", "Collection", false},
    {"Fish2Number", "Collection", false},
    {"Fish3Number", "Collection", false},
    {"Fish4Number", "Collection", false},
    {"Fish5Number", "Collection", false},
    {"Fish6Number", "Collection", false},
    {"Fish7Number", "Collection", false},
    {"Fish1Weight", "Collection", false},
    {"Fish2Weight", "Collection", false},
    {"Fish3Weight", "Collection", false},
    {"Fish4Weight", "Collection", false},
    {"Fish5Weight", "Collection", false},
    {"Fish6Weight", "Collection", false},
    {"Fish7Weight", "Collection", false},
    // Added later: the crafted machines (a store from before has none: unbuilt).
    {"MakeWaterFiller", "DataSave", false},
    {"MakeFermantionTank", "DataSave", false},
    {"MakeCheeseMaker", "DataSave", false},
    // Added later: the kept fish of a trip that has not been sold yet, so a
    // trip cut short is sold when the game comes back instead of lost.
    {"FishEndday1", "GameController", false},
    {"FishEndday2", "GameController", false},
    {"FishEndday3", "GameController", false},
    {"FishEndday4", "GameController", false},
    {"FishEndday5", "GameController", false},
    {"FishEndday6", "GameController", false},
    {"FishEndday7", "GameController", false},
};

struct Tables {
  std::vector<StoreKey> all;
  std::vector<std::string_view> progress;
  std::vector<std::string_view> homeSet, tripSet, sleepSet;
};

const Tables& tables() {
  static const Tables t = [] {
    Tables out;
    for (const WorldField& f : World::fields()) {
      if (!f.progress) continue;
      out.all.push_back({f.name, f.owner, true, false});
      out.progress.push_back(f.name);
    }
    for (const OtherKey& k : kOtherKeys) out.all.push_back({k.key, k.owner, false, k.onController});
    const auto add = [](std::vector<std::string_view>& to, std::span<const std::string_view> from) {
      for (std::string_view k : from)
        if (std::find(to.begin(), to.end(), k) == to.end()) to.push_back(k);
    };
    add(out.homeSet, keys::kHomeSave);
    add(out.homeSet, out.progress);
    add(out.homeSet, keys::kCraftedMachines);
    add(out.tripSet, keys::kTripEndWrites);
    add(out.tripSet, keys::kTripExtraReads);
    add(out.tripSet, keys::kTripSale);
    add(out.sleepSet, keys::kSleepWrites);
    add(out.sleepSet, out.progress);
    return out;
  }();
  return t;
}

}  // namespace

namespace keys {
const std::string_view kHomeSave[25] = {"SumScoreFish",
                                        "Fish1Number",
                                        "Fish2Number",
                                        "Fish3Number",
                                        "Fish4Number",
                                        "Fish5Number",
                                        "Endofday",
                                        "Season",
                                        "Year",
                                        "Score",
                                        "Money",
                                        "Diamond",
                                        "Food",
                                        "FirstHome",
                                        "Ratecount",
                                        "TrashScore",
                                        "Trophy1",
                                        "TrophyTotol",
                                        "getFishCaught1",
                                        "getFishCaught10",
                                        "getCookFrist",
                                        "getFirstDive",
                                        "getDeliveryFristTime",
                                        "getHarvestFristTime",
                                        "getExchangeFristTime"};
const std::string_view kHomeStartReads[18] = {"Endofday",
                                              "Season",
                                              "Year",
                                              "Score",
                                              "Money",
                                              "Diamond",
                                              "Food",
                                              "FirstHome",
                                              "Ratecount",
                                              "getFishCaught1",
                                              "getFishCaught10",
                                              "getCookFrist",
                                              "getFirstDive",
                                              "getDeliveryFristTime",
                                              "getHarvestFristTime",
                                              "getExchangeFristTime",
                                              "Trophy1",
                                              "TrophyTotol"};
const std::string_view kTripStartReads[5] = {"Food", "FishNumber1", "FirstGame", "FishCaught", "SumScoreFish"};
const std::string_view kTripEndWrites[5] = {"FishNumber1", "FishCaught", "SumScoreFish", "Food", "FirstGame"};
const std::string_view kSleepWrites[12] = {"Endofday", "Season",   "Year",       "Score",
                                           "Money",    "Diamond",  "TrashScore", "Farm1Day",
                                           "Farm2Day", "Farm3Day", "Diving1Day", "Diving2Day"};
const std::string_view kEndOfDayWrites[15] = {
    "Endofday",    "Farm1Day",    "Farm2Day",    "Farm3Day",    "Diving1Day",  "Diving2Day",  "Money",      "Score",
    "Fish1Number", "Fish2Number", "Fish3Number", "Fish4Number", "Fish5Number", "Fish6Number", "Fish7Number"};
const std::string_view kFestivalWrites[9] = {"Endofday",   "Farm1Day", "Farm2Day", "Farm3Day", "Diving1Day",
                                             "Diving2Day", "Money",    "Score",    "Trophy1"};
const std::string_view kCraftedMachines[3] = {"MakeWaterFiller", "MakeFermantionTank", "MakeCheeseMaker"};
const std::string_view kTripExtraReads[15] = {
    "TrashScore",  "Fish1Number", "Fish2Number", "Fish3Number", "Fish4Number", "Fish5Number", "Fish6Number", "Fish7Number",
    "Fish1Weight", "Fish2Weight", "Fish3Weight", "Fish4Weight", "Fish5Weight", "Fish6Weight", "Fish7Weight"};
const std::string_view kTripSale[7] = {"FishEndday1", "FishEndday2", "FishEndday3", "FishEndday4",
                                       "FishEndday5", "FishEndday6", "FishEndday7"};
const std::string_view kCalendarReads[3] = {"Endofday", "Season", "Year"};
const std::string_view kCollectionReads[14] = {
    "Fish1Number", "Fish2Number", "Fish3Number", "Fish4Number", "Fish5Number", "Fish6Number", "Fish7Number",
    "Fish1Weight", "Fish2Weight", "Fish3Weight", "Fish4Weight", "Fish5Weight", "Fish6Weight", "Fish7Weight"};
}  // namespace keys

const std::vector<StoreKey>& storeKeys() { return tables().all; }

std::span<const std::string_view> homeSaveSet() { return tables().homeSet; }
std::span<const std::string_view> tripSaveSet() { return tables().tripSet; }
std::span<const std::string_view> sleepSaveSet() { return tables().sleepSet; }

std::span<const std::string_view> progressKeys() { return tables().progress; }

const StoreKey* findStoreKey(std::string_view key) {
  for (const StoreKey& k : storeKeys())
    if (k.key == key) return &k;
  return nullptr;
}

int* storeSlot(World& world, std::string_view key, Controller* owner) {
  const StoreKey* k = findStoreKey(key);
  if (!k) return nullptr;
  if (!k->onController) return world.intField(k->owner, k->key);
  if (!owner || owner->className() != k->owner) return nullptr;
  const FieldInfo* f = owner->classInfo().field(k->key);
  if (!f || f->kind != FieldKind::Int) return nullptr;
  return static_cast<int*>(f->addr(*owner));
}

void storeRead(World& world, std::string_view key, Controller* owner) {
  if (int* slot = storeSlot(world, key, owner)) *slot = world.prefs.getInt(key, *slot);
}

void storeWrite(World& world, std::string_view key, Controller* owner) {
  if (int* slot = storeSlot(world, key, owner)) world.prefs.setInt(key, *slot);
}

void storeReadAll(World& world, std::span<const std::string_view> list, Controller* owner) {
  for (std::string_view k : list) storeRead(world, k, owner);
}

void storeWriteAll(World& world, std::span<const std::string_view> list, Controller* owner) {
  for (std::string_view k : list) storeWrite(world, k, owner);
}

namespace {
// The progress block as direct field addresses, resolved once per call site
// order; the block is the hot part of every save.
template <class F>
void forProgress(World& world, F f) {
  for (const WorldField& wf : World::fields())
    if (wf.progress) f(wf.name, *static_cast<int*>(wf.addr(world)));
}
}  // namespace

void LoadDATA(World& world) {
  forProgress(world, [&](std::string_view key, int& v) { v = world.prefs.getInt(key, v); });
}

void SaveDATA(World& world) {
  forProgress(world, [&](std::string_view key, int& v) { world.prefs.setInt(key, v); });
}

}  // namespace hd

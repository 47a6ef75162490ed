#pragma once
// The kinds of fish as the world keeps them: one row a kind, in the order of
// their numbers (fish 1 is row 0). The trip's catch kinds, the collection book
// and the end of day read these rows; a new fish is a row here, its fields in
// world_fields.inc and its keys in the store's key table.
#include <array>
#include <string_view>

#include "state/world.h"

namespace hd {

struct FishRecord {
  int CollectionRecord::*level;       // 0 not caught, 1 caught, 2 its golden star variant
  int CollectionRecord::*weight;      // the record weight, grams
  int GameControllerRecord::*endday;  // kept on the trip, sold at the end of the day
  std::string_view levelKey, weightKey;
};

inline constexpr std::array<FishRecord, 7> kFishRecords{{
    {&CollectionRecord::Fish1Number, &CollectionRecord::Fish1Weight, &GameControllerRecord::FishEndday1, "Fish1Number",
     "Fish1Weight"},
    {&CollectionRecord::Fish2Number, &CollectionRecord::Fish2Weight, &GameControllerRecord::FishEndday2, "Fish2Number",
     "Fish2Weight"},
    {&CollectionRecord::Fish3Number, &CollectionRecord::Fish3Weight, &GameControllerRecord::FishEndday3, "Fish3Number",
     "Fish3Weight"},
    {&CollectionRecord::Fish4Number, &CollectionRecord::Fish4Weight, &GameControllerRecord::FishEndday4, "Fish4Number",
     "Fish4Weight"},
    {&CollectionRecord::Fish5Number, &CollectionRecord::Fish5Weight, &GameControllerRecord::FishEndday5, "Fish5Number",
     "Fish5Weight"},
    {&CollectionRecord::Fish6Number, &CollectionRecord::Fish6Weight, &GameControllerRecord::FishEndday6, "Fish6Number",
     "Fish6Weight"},
    {&CollectionRecord::Fish7Number, &CollectionRecord::Fish7Weight, &GameControllerRecord::FishEndday7, "Fish7Number",
     "Fish7Weight"},
}};

inline constexpr int kFishCount = static_cast<int>(kFishRecords.size());

// Fish 1..kFishCount; anything else reads as fish 1.
inline const FishRecord& fishRecord(int fish) {
  return kFishRecords[static_cast<std::size_t>(fish >= 1 && fish <= kFishCount ? fish - 1 : 0)];
}

// Collection record fields and their store keys, by fish number 1..kFishCount.
inline int& fishLevel(World& w, int fish) { return w.Collection.*fishRecord(fish).level; }
inline int& fishWeight(World& w, int fish) { return w.Collection.*fishRecord(fish).weight; }
inline int& fishEndday(World& w, int fish) { return w.GameController.*fishRecord(fish).endday; }
inline std::string_view fishLevelKey(int fish) { return fishRecord(fish).levelKey; }
inline std::string_view fishWeightKey(int fish) { return fishRecord(fish).weightKey; }

}  // namespace hd

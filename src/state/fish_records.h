#pragma once
// The fish as one table, read from fish_kinds.inc: one row a kind, in the order
// of their numbers (fish 1 is row 0). The trip's catch kinds, the collection
// book, the end of day and the store's keys all read these rows, so nothing
// else counts the fish.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "state/world.h"

namespace hd {

// A weight range of a catch, grams, `hi` excluded; `star` gives record level 2.
struct WeightRange {
  int lo, hi;
  bool star;
};
inline constexpr WeightRange kSmallWeight{100, 1000, false};
inline constexpr WeightRange kPlainWeight{1000, 2000, false};

struct FishRecord {
  int number;  // 1 up
  int kind;    // its catch kind (SpinClick.x)
  std::string_view name;
  int starGrade;
  int scoreFactor;
  std::array<WeightRange, 5> weights;  // standard rod, bite-grade columns 0, 1..4, 5, 6, 7
  int CollectionRecord::*level;        // 0 not caught, 1 caught, 2 its golden star variant
  int CollectionRecord::*weight;       // the record weight, grams
  int GameControllerRecord::*endday;   // kept on the trip, sold at the end of the day
  // Store keys (the field names) and the art, badge and scene-object stem "FishN".
  std::string_view levelKey, weightKey, enddayKey, stem;
};

inline constexpr FishRecord kFishRecords[] = {
#define HD_FISH(n, kind, name, star, score, ...)                                                                  \
  {n,                                                                                                             \
   kind,                                                                                                          \
   name,                                                                                                          \
   star,                                                                                                          \
   score,                                                                                                         \
   {{__VA_ARGS__}},                                                                                               \
   &CollectionRecord::Fish##n##Number,                                                                            \
   &CollectionRecord::Fish##n##Weight,                                                                            \
   &GameControllerRecord::FishEndday##n,                                                                          \
   "Fish" #n "Number",                                                                                            \
   "Fish" #n "Weight",                                                                                            \
   "FishEndday" #n,                                                                                               \
   "Fish" #n},
#include "state/fish_kinds.inc"
#undef HD_FISH
};

inline constexpr int kFishCount = static_cast<int>(std::size(kFishRecords));

// Rows are numbered 1, 2, 3 ... in order, so fish N is row N - 1.
static_assert([] {
  for (int i = 0; i < kFishCount; ++i)
    if (kFishRecords[i].number != i + 1) return false;
  return true;
}());

// Something kept per fish: sized by the table, so a new row cannot be missed.
template <class T>
using PerFish = std::array<T, static_cast<std::size_t>(kFishCount)>;

// Fish 1..kFishCount; anything else reads as fish 1.
constexpr const FishRecord& fishRecord(int fish) {
  return kFishRecords[static_cast<std::size_t>(fish >= 1 && fish <= kFishCount ? fish - 1 : 0)];
}

// Collection record fields and their store keys, by fish number 1..kFishCount.
inline int& fishLevel(World& w, int fish) { return w.Collection.*fishRecord(fish).level; }
inline int& fishWeight(World& w, int fish) { return w.Collection.*fishRecord(fish).weight; }
inline int& fishEndday(World& w, int fish) { return w.GameController.*fishRecord(fish).endday; }
inline std::string_view fishLevelKey(int fish) { return fishRecord(fish).levelKey; }
inline std::string_view fishWeightKey(int fish) { return fishRecord(fish).weightKey; }

// The name of a per-fish field or object: before + N + after ("FishName3",
// "Fish3WeightText").
inline std::string perFishName(std::string_view before, int fish, std::string_view after = {}) {
  return std::string(before) + std::to_string(fish) + std::string(after);
}

}  // namespace hd

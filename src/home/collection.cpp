#include "home/collection.h"

#include <cstdio>

#include "state/fish_records.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {

using C = Collection;
struct Species {
  ObjectRef C::*picture;
  ObjectRef C::*name;
  ObjectRef C::*unknown;
  ObjectRef C::*numberText;
  ObjectRef C::*weightText;
  float C::*showWeight;
};
// The book's page objects of each species, in species order; what the world
// keeps of each comes from its row of kFishRecords.
#define HD_SPECIES(n)                                                                               \
  Species {                                                                                         \
    &C::Fish##n, &C::FishName##n, &C::Fish##n##Unknown, &C::Fish##n##Text, &C::Fish##n##WeightText, \
        &C::Fish##n##ShowWeight                                                                     \
  }
constexpr Species kSpecies[] = {HD_SPECIES(1), HD_SPECIES(2), HD_SPECIES(3), HD_SPECIES(4),
                                HD_SPECIES(5), HD_SPECIES(6), HD_SPECIES(7)};
#undef HD_SPECIES
static_assert(std::size(kSpecies) == kFishRecords.size(), "a page entry for every species");

}  // namespace

void Collection::Describe(ClassBuilder<Collection>& b) {
  HD_FIELDS(b, Collection, Fish1, Fish2, Fish3, Fish4, Fish5, Fish6, Fish7, FishName1, FishName2, FishName3, FishName4,
            FishName5, FishName6, FishName7)
  HD_FIELDS(b, Collection, Fish1Unknown, Fish2Unknown, Fish3Unknown, Fish4Unknown, Fish5Unknown, Fish6Unknown,
            Fish7Unknown)
  HD_FIELDS(b, Collection, Fish1Text, Fish2Text, Fish3Text, Fish4Text, Fish5Text, Fish6Text, Fish7Text, Fish1WeightText,
            Fish2WeightText, Fish3WeightText, Fish4WeightText, Fish5WeightText, Fish6WeightText, Fish7WeightText)
  HD_FIELDS(b, Collection, Fish1ShowWeight, Fish2ShowWeight, Fish3ShowWeight, Fish4ShowWeight, Fish5ShowWeight,
            Fish6ShowWeight, Fish7ShowWeight)
}

void Collection::Start() {
  World& w = world();
  storeReadAll(w, keys::kCollectionReads);
  char buf[32];
  for (std::size_t i = 0; i < std::size(kSpecies); ++i) {
    const Species& s = kSpecies[i];
    const FishRecord& record = kFishRecords[i];
    const int number = w.Collection.*record.level;
    this->*s.showWeight = static_cast<float>(w.Collection.*record.weight) / 1000.0f;
    // The stored code in words: 1 a catch of the kind, 2 its golden star variant.
    SetTextId(this->*s.numberText, number == 2   ? "collection.caught.star"
                                   : number == 1 ? "collection.caught.yes"
                                                 : "collection.caught.not_yet");
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(this->*s.showWeight));
    SetText(this->*s.weightText, buf);
    const bool caught = number == 1 || number == 2;
    SetActive(this->*s.picture, caught);
    SetActive(this->*s.name, caught);
    SetActive(this->*s.unknown, !caught);
  }
}

}  // namespace hd

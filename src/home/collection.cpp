/*
 * Fills the collection book from the stored catch records, switching each fish between its picture
 * and its unknown slot.
 */
#include "home/collection.h"

#include <cstdio>

#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

// Fish numbers start at 1 and slots at 0, so the object Fish3 goes to pictures[2] and Fish3Unknown
// to unknowns[2].
void Collection::Describe(ClassBuilder<Collection>& b) {
  const auto each = [&b](auto member, std::string_view before, std::string_view after) {
    for (const FishRecord& f : kFishRecords)
      b.element(perFishName(before, f.number, after), member, static_cast<std::size_t>(f.number - 1));
  };
  each(&Collection::pictures, "Fish", "");
  each(&Collection::names, "FishName", "");
  each(&Collection::unknowns, "Fish", "Unknown");
  each(&Collection::levelTexts, "Fish", "Text");
  each(&Collection::weightTexts, "Fish", "WeightText");
  each(&Collection::shownWeights, "Fish", "ShowWeight");
}

void Collection::Start() {
  World& w = world();
  // Must come first, since the loop below reads the records this call loads.
  storeReadAll(w, keys::kCollectionReads);
  char buf[32];
  for (const FishRecord& record : kFishRecords) {
    const auto i = static_cast<std::size_t>(record.number - 1);
    const int number = w.Collection.*record.level;
    // Stored weights are thousandths of the shown unit: 1250 becomes 1.25.
    shownWeights[i] = static_cast<float>(w.Collection.*record.weight) / 1000.0f;
    // The stored code in words: 1 a catch of the kind, 2 its golden star variant.
    SetTextId(levelTexts[i], number == 2   ? "collection.caught.star"
                             : number == 1 ? "collection.caught.yes"
                                           : "collection.caught.not_yet");
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(shownWeights[i]));
    SetText(weightTexts[i], buf);
    // Any code other than 1 or 2 counts as not caught, matching the text chosen above.
    const bool caught = number == 1 || number == 2;
    SetActive(pictures[i], caught);
    SetActive(names[i], caught);
    SetActive(unknowns[i], !caught);
  }
}

}  // namespace hd

#pragma once
// The collection book: for each fish, whether it was caught (and as a star),
// and the heaviest fish, as recorded during trips.
#include "engine/controller.h"
#include "state/fish_records.h"

namespace hd {

class Collection : public ControllerOf<Collection> {
 public:
  static constexpr const char* kClassName = "Collection";
  static void Describe(ClassBuilder<Collection>& b);

  // The page objects of each fish, row N - 1 under the names FishN, FishNameN,
  // FishNUnknown, FishNText, FishNWeightText and FishNShowWeight.
  PerFish<ObjectRef> pictures, names;
  // What an empty page slot shows instead: a question mark and "Not caught yet".
  PerFish<ObjectRef> unknowns;
  PerFish<ObjectRef> levelTexts, weightTexts;
  PerFish<float> shownWeights{};

  // Runs once per visit, when the book is first shown.
  void Start() override;
};

}  // namespace hd

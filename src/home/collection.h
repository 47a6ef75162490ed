#pragma once
// The collection book: for each of the seven species, whether it was caught
// (and as a star), and the heaviest fish, as recorded during trips.
#include "engine/controller.h"

namespace hd {

class Collection : public ControllerOf<Collection> {
 public:
  static constexpr const char* kClassName = "Collection";
  static void Describe(ClassBuilder<Collection>& b);

  ObjectRef Fish1, Fish2, Fish3, Fish4, Fish5, Fish6, Fish7;
  ObjectRef FishName1, FishName2, FishName3, FishName4, FishName5, FishName6, FishName7;
  // What an empty page slot shows instead: a question mark and "Not caught yet".
  ObjectRef Fish1Unknown, Fish2Unknown, Fish3Unknown, Fish4Unknown, Fish5Unknown, Fish6Unknown, Fish7Unknown;
  ObjectRef Fish1Text, Fish2Text, Fish3Text, Fish4Text, Fish5Text, Fish6Text, Fish7Text;
  ObjectRef Fish1WeightText, Fish2WeightText, Fish3WeightText, Fish4WeightText, Fish5WeightText, Fish6WeightText,
      Fish7WeightText;
  float Fish1ShowWeight = 0, Fish2ShowWeight = 0, Fish3ShowWeight = 0, Fish4ShowWeight = 0, Fish5ShowWeight = 0,
        Fish6ShowWeight = 0, Fish7ShowWeight = 0;

  // Runs once per visit, when the book is first shown.
  void Start() override;
};

}  // namespace hd

#pragma once
// The collection book: for each of the seven species, whether it was caught
// (and as a star), and the heaviest fish, as recorded during trips.
#include "engine/controller.h"

namespace hd {

class Collection : public ControllerOf<Collection> {
 public:
  static constexpr const char *kClassName = "Collection";
  static void Describe(ClassBuilder<Collection> &b);

  GameObject *Fish1 = nullptr, *Fish2 = nullptr, *Fish3 = nullptr, *Fish4 = nullptr, *Fish5 = nullptr, *Fish6 = nullptr,
             *Fish7 = nullptr;
  GameObject *FishName1 = nullptr, *FishName2 = nullptr, *FishName3 = nullptr, *FishName4 = nullptr,
             *FishName5 = nullptr, *FishName6 = nullptr, *FishName7 = nullptr;
  GameObject *Fish1Text = nullptr, *Fish2Text = nullptr, *Fish3Text = nullptr, *Fish4Text = nullptr,
             *Fish5Text = nullptr, *Fish6Text = nullptr, *Fish7Text = nullptr;
  GameObject *Fish1WeightText = nullptr, *Fish2WeightText = nullptr, *Fish3WeightText = nullptr,
             *Fish4WeightText = nullptr, *Fish5WeightText = nullptr, *Fish6WeightText = nullptr,
             *Fish7WeightText = nullptr;
  float Fish1ShowWeight = 0, Fish2ShowWeight = 0, Fish3ShowWeight = 0, Fish4ShowWeight = 0, Fish5ShowWeight = 0,
        Fish6ShowWeight = 0, Fish7ShowWeight = 0;

  // Runs once per visit, when the book is first shown.
  void Start() override;
};

}  // namespace hd

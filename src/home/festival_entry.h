#pragma once
// The festival entry as the harbour takes it and the results scene shows it:
// the vegetables, the contestants' draw, the rank and the entry's mark. The
// festival numbers its vegetables 1..10 and a higher number beats a lower one;
// the farm numbers them another way, so the stock counters are named here,
// never computed.
#include <array>

#include "engine/object.h"
#include "state/world.h"

namespace hd {

struct FestivalVegetable {
  const char* chooseOp;        // the list button's operation
  int DataSaveRecord::*stock;  // taken from on entry
  const char* stockKey;        // the stock's store key
  const char* art;             // its picture and name in the art table
};

// Element k - 1 is festival vegetable k.
inline constexpr std::array<FestivalVegetable, 10> kFestivalVegetables{{
    {"ChooseFestivalPepper", &DataSaveRecord::PepperNumber, "PepperNumber", "Pepper"},
    {"ChooseFestivalEggPlant", &DataSaveRecord::EggplantNumber, "EggplantNumber", "Eggplant"},
    {"ChooseFestivalPotato", &DataSaveRecord::PotatoNumber, "PotatoNumber", "Potato"},
    {"ChooseFestivalCarrot", &DataSaveRecord::CarrotNumber, "CarrotNumber", "Carrot"},
    {"ChooseFestivalTomato", &DataSaveRecord::TomatoNumber, "TomatoNumber", "Tomato"},
    {"ChooseFestivalMushroom", &DataSaveRecord::MushroomNumber, "MushroomNumber", "Mushroom"},
    {"ChooseFestivalGarlic", &DataSaveRecord::GarlicNumber, "GarlicNumber", "Garlic"},
    {"ChooseFestivalOnion", &DataSaveRecord::OnionNumber, "OnionNumber", "Onion"},
    {"ChooseFestivalBroccoli", &DataSaveRecord::BroccoliNumber, "BroccoliNumber", "Broccoli"},
    {"ChooseFestivalBellPepper", &DataSaveRecord::BellpepperNumber, "BellpepperNumber", "Bellpepper"},
}};

// Contestants draw from the first nine; bell pepper is the player's alone.
inline constexpr int kContestantVegetables = 9;

// 1 plus the contestants with a strictly higher number: a tie goes to the player.
inline int FestivalRank(int player, const std::array<int, 3>& contestants) {
  int rank = 1;
  for (int c : contestants)
    if (c > player) ++rank;
  return rank;
}

// The player's mark sits on the icon of entry `entry` (1..10, element
// entry - 1 of `icons`) and hides when there is none to point at.
inline void MarkEntry(GameObject* mark, const ObjectList& icons, int entry) {
  GameObject* icon = entry >= 1 && entry <= static_cast<int>(icons.size()) ? icons[entry - 1].get() : nullptr;
  if (!mark) return;
  if (icon) mark->setWorldPos(icon->worldPos());
  mark->SetActive(icon != nullptr);
}

}  // namespace hd

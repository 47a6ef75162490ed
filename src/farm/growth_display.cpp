#include "farm/growth_display.h"

#include <utility>

#include "state/world.h"

namespace hd {

namespace {
constexpr const char* kStage[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
static_assert(std::size(kStage) >= 10, "a stage flag per growth day");

template <std::size_t... I>
void addAll(Registry& r, std::index_sequence<I...>) {
  (r.add<GrowthDisplayOf<I / 3, I % 3>>(), ...);
}
}  // namespace

void GrowthDisplay::Start() {
  animator = &gameObject();
  Refresh();
}

void GrowthDisplay::Refresh() {
  const Vegetable& veg = kVegetables[vegetable_];
  const DataSaveRecord& d = world().DataSave;
  if (d.*veg.flags[plot_] != 1 || !animator) return;
  const int day = d.*kFarmPlots[plot_].day;
  const int g = veg.growthDays;
  if (day == 0) {
    for (int s = 0; s < g; ++s) animator->SetBool(kStage[s], s == 0);
  } else if (day >= 1 && day < g) {
    animator->SetBool(kStage[day - 1], true);
  } else {
    animator->SetBool(kStage[g - 1], true);
  }
}

void registerGrowthDisplays(Registry& r) { addAll(r, std::make_index_sequence<kVegetables.size() * 3>{}); }

}  // namespace hd

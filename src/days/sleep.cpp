/*
 * Drives the sleep scene: Start picks a random tip, sets FestivalMake by whether it is a festival
 * eve and dresses the harbour, and Sleep moves to the next day and goes home. Sleep saves after
 * advanceDay so that the save holds the new day, and when advanceDay returns false it neither
 * saves nor leaves the scene.
 */
#include "days/sleep.h"

#include <iterator>

#include "home/decor.h"
#include "state/data_save.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {
// Catalogue ids.
constexpr const char* kTips[] = {
    "sleep.tip.1",
    "sleep.tip.2",
    "sleep.tip.3",
    "sleep.tip.4",
    "sleep.tip.5",
    "sleep.tip.6",
};
}  // namespace

void SleepControler::Describe(ClassBuilder<SleepControler>& b) {
  describeStep(b);
  HD_FIELDS(b, SleepControler, SaveHomeData, PeopleTipText, transitionTime, FarmBase, FarmBaseLv2, FarmBaseLv3,
            KitchenBase, FestivalMake, RodBoat, Kitchen, Engine)
  HD_OPS(b, SleepControler, Sleep)
}

void SleepControler::Start() {
  World& w = world();
  ClickOne = 0;
  // The upper bound is exclusive, so six tips give indexes 0 to 5.
  SetTextId(PeopleTipText, kTips[w.random.range(0, static_cast<int>(std::size(kTips)))]);
  SetActive(FestivalMake, IsFestivalEve(w.HomeController.Endofday));
  DressHarbour(
      w, HarbourDecor{FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, &Kitchen, &RodBoat, nullptr, &Engine, nullptr});
}

void SleepControler::Sleep() {
  World& w = world();
  if (!advanceDay(w, keys::kSleepWrites, [] {})) return;
  if (SaveHomeData)
    SaveHomeData->SaveDATA();
  else
    SaveDATA(w);
  goHome(*this);
}

}  // namespace hd

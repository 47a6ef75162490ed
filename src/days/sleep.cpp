/*
 * Runs the sleep scene. Start picks a random tip, shows the festival object on a festival eve and
 * dresses the harbour from the world's state. Sleep advances the day, saves, and then goes home,
 * in that order, so the save already holds the new day.
 */
#include "days/sleep.h"

#include <iterator>

#include "home/decor.h"
#include "state/data_save.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {
constexpr const char* kTips[] = {
    "Thomas: Try very well. Sleep and relax.",
    "Thomas: Tired all day? Let's fight again tomorrow. Good night.",
    "Thomas: Are you sure you will sleep in the boat?",
    "Thomas: I'll come and pitch a tent.",
    "Thomas: See you tomorrow.",
    "Thomas: Good night.",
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
  // The upper bound is exclusive, so six tips give indices 0 to 5.
  SetText(PeopleTipText, kTips[w.random.range(0, static_cast<int>(std::size(kTips)))]);
  SetActive(FestivalMake, IsFestivalEve(w.HomeController.Endofday));
  DressHarbour(
      w, HarbourDecor{FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, &Kitchen, &RodBoat, nullptr, &Engine, nullptr});
}

void SleepControler::Sleep() {
  World& w = world();
  // A refused day change ends here, with neither a save nor the trip home.
  if (!advanceDay(w, keys::kSleepWrites, [] {})) return;
  if (SaveHomeData)
    SaveHomeData->SaveDATA();
  else
    SaveDATA(w);
  goHome(*this);
}

}  // namespace hd

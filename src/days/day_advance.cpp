/*
 * Adds one day to the six stored counters and starts the coroutine that loads the home scene.
 */
#include "days/day_advance.h"

#include "home/scene_change.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

void AdvanceDayCounters(World& w) {
  int* const counters[] = {&w.HomeController.Endofday, &w.DataSave.Farm1Day,   &w.DataSave.Farm2Day,
                           &w.DataSave.Farm3Day,       &w.DataSave.Diving1Day, &w.DataSave.Diving2Day};
  for (int* c : counters) AddTo(*c, 1);
}

void NextDayStep::writeKeys(World& w, std::span<const std::string_view> keys) { storeWriteAll(w, keys); }

void NextDayStep::goHome(Controller& owner) {
  // advanceDay tests this flag but leaves it unset, so a caller must follow a successful advance
  // with goHome.
  ClickOne = 1;
  owner.StartCoroutine(ChangeSceneRoutine(owner, "Home", SceneChange{transition, loadingScreen, slider, true}));
}

}  // namespace hd

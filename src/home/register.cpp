/*
 * Adds the home controller classes to the registry, one call per class, and leaves the harbour
 * taps to their own function; a new controller here needs its own line.
 */
#include "engine/controller.h"
#include "home/collection.h"
#include "home/data_manager.h"
#include "home/flow.h"
#include "home/harbour_tap.h"
#include "home/home_controller.h"
#include "home/language_settings.h"
#include "home/page_tabs.h"
#include "home/sound_settings.h"

namespace hd {
void registerHome(Registry& r) {
  r.add<MainController>();
  r.add<LevelLoader>();
  r.add<Load100>();
  r.add<LoadBackHome>();
  r.add<SceneSwitcherButton>();
  r.add<GameHandler>();
  r.add<HomeController>();
  r.add<Collection>();
  r.add<DataManager>();
  r.add<SoundSettings>();
  r.add<LanguageSettings>();
  r.add<PageTabs>();
  registerHarbourTaps(r);
}
}  // namespace hd

#include "engine/controller.h"
#include "home/flow.h"
#include "home/home_controller.h"

namespace hd {
void registerHome(Registry& r) {
  r.add<MainController>();
  r.add<LevelLoader>();
  r.add<Load100>();
  r.add<LoadBackHome>();
  r.add<SceneSwitcherButton>();
  r.add<UIManager>();
  r.add<GameHandler>();
  r.add<HomeController>();
}
}  // namespace hd

/*
 * Switches its own object off at Start unless the world's settings provide what `needs` names; a
 * need it does not know is logged as an error and hides the object too.
 */
#include "services/platform_only.h"

#include "engine/engine.h"
#include "state/world.h"

namespace hd {

void PlatformOnly::Describe(ClassBuilder<PlatformOnly>& b) { HD_FIELDS(b, PlatformOnly, needs) }

bool PlatformOnly::met() const {
  const Settings& s = world().settings;
  if (needs == "store_page") return !s.store_page_url.empty();
  if (needs == "games_service") return s.games_service_enabled;
  if (needs == "quit") return s.quit_allowed;
  world().log.error("PlatformOnly on " + gameObject().name + ": unknown need \"" + needs + "\"");
  return false;
}

void PlatformOnly::Start() {
  if (!met()) gameObject().SetActive(false);
}

}  // namespace hd

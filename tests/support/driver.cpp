/*
 * Finds things by name through the engine and drives it a frame at a time. Failed lookups and
 * scene loads all go through failMissing, whose exception ends the step, so the code after each
 * check can use what was found. Time given in seconds is turned into frame counts with the
 * configured frameDt.
 */
#include "support/driver.h"

#include <cmath>

namespace hd::testing {

void failMissing(const std::string& what) {
  ADD_FAILURE() << what;
  throw Missing(what);
}

GameObject& Driver::object(std::string_view name) {
  GameObject* o = engine().find(name);
  if (!o) failMissing("no object \"" + std::string(name) + "\" in scene " + engine().sceneName());
  return *o;
}

bool Driver::enabled(std::string_view name) {
  GameObject& o = object(name);
  return o.button && o.button->interactable;
}

std::string Driver::text(std::string_view name) {
  GameObject& o = object(name);
  if (!o.label) failMissing("object \"" + std::string(name) + "\" has no label");
  return o.label->text();
}

void Driver::press(std::string_view name) {
  EXPECT_TRUE(engine().press(object(name))) << "\"" << name << "\" cannot be pressed";
}

void Driver::call(Controller& c, std::string_view op) {
  const OpInfo* info = c.classInfo().op(op);
  if (!info) failMissing(c.className() + " has no operation " + std::string(op));
  // The controller's own engine dispatches the operation, so this works without a Driver instance.
  c.engine().dispatch([&] { info->call(c); });
}

void Driver::enterScene(std::string_view scene) {
  if (!engine().loadScene(scene)) failMissing("scene " + std::string(scene) + ": " + engine().lastError());
  engine().frame();
}

// Rounds to the nearest frame, so a quotient just below a whole number does not lose one.
void Driver::seconds(double s) { engine().frames(static_cast<int>(std::lround(s / engine().config().frameDt))); }

bool Driver::runUntil(const std::function<bool()>& done, double seconds) {
  // The cast drops any part frame and the added one makes up for it: 0.5 s at a frameDt of 0.02
  // allows 26 frames. The check after the loop covers what the last of them changed.
  const long limit = static_cast<long>(seconds / engine().config().frameDt) + 1;
  for (long i = 0; i < limit; ++i) {
    if (done()) return true;
    engine().frame();
  }
  return done();
}

}  // namespace hd::testing

#pragma once
// A fresh game with an in-memory store, and the few steps the day tests share.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/core/game.h"

namespace hd::testing {

class DaysTest : public ::testing::Test {
 protected:
  // Past the welcome of a new game, whose card would take every tap.
  DaysTest() { game.world().prefs.setInt("FirstHome", 1); }
  Game game;
  World& w() { return game.world(); }
  Engine& e() { return game.engine(); }

  void load(const std::string& scene) {
    ASSERT_TRUE(e().loadScene(scene)) << e().lastError();
    e().frame();
  }
  // Runs frames until `done` holds; false after `seconds` of game time.
  bool runUntil(const std::function<bool()>& done, double seconds = 10) {
    const int limit = static_cast<int>(seconds * 60) + 1;
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      e().frame();
    }
    return done();
  }
  // Runs until the named scene is current and has started.
  bool reach(const std::string& scene, double seconds = 10) {
    if (!runUntil([&] { return e().sceneName() == scene; }, seconds)) return false;
    e().frame();
    return true;
  }
  GameObject& obj(const std::string& name) {
    GameObject* o = e().find(name);
    EXPECT_NE(o, nullptr) << name;
    static GameObject missing("missing");
    return o ? *o : missing;
  }
  bool active(const std::string& name) { return IsActive(e().find(name)); }
  std::string text(const std::string& name) {
    GameObject* o = e().find(name);
    return o && o->label ? o->label->text() : std::string("<no label ") + name + ">";
  }
  int stored(const char* key) { return w().prefs.has(key) ? w().prefs.getInt(key, 0) : -999; }
};

}  // namespace hd::testing

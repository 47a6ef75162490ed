/*
 * Builds a Game, writes the given preferences into its store, loads the Home scene and gives tests
 * short ways to find objects by name and drive them. The constructor fills the store before
 * load(), which runs one frame and then looks up the controller that call() goes through. A name
 * that is not found is recorded as a test failure by obj().
 */
#pragma once
// A loaded home scene for the hub tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/core/game.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace hd::test {

class Hub {
 public:
  // `prefs` are written to the store before the scene loads.
  explicit Hub(std::initializer_list<std::pair<const char*, int>> prefs = {}, std::filesystem::path dataDir = {}) {
    GameOptions o;
    o.dataDir = std::move(dataDir);
    game_ = std::make_unique<Game>(o);
    for (auto& [k, v] : prefs) world().prefs.setInt(k, v);
    load();
  }

  // Calling it again reloads the scene inside the same Game and looks home up afresh.
  void load() {
    EXPECT_TRUE(engine().loadScene("Home")) << engine().lastError();
    engine().frame();
    home = engine().findObjectOfType<HomeController>();
    EXPECT_NE(home, nullptr);
  }

  Game& game() { return *game_; }
  Engine& engine() { return game_->engine(); }
  World& world() { return game_->world(); }

  GameObject* obj(const std::string& name) {
    GameObject* o = engine().find(name);
    EXPECT_NE(o, nullptr) << "no object " << name;
    return o;
  }
  bool shown(const std::string& name) { return IsActive(obj(name)); }
  bool enabled(const std::string& name) {
    GameObject* o = obj(name);
    return o && o->button && o->button->interactable;
  }
  std::string text(const std::string& name) {
    GameObject* o = obj(name);
    return o && o->label ? o->label->text() : std::string("<no label>");
  }
  // Runs a hub operation the way a button does.
  void call(const std::string& op) { EXPECT_TRUE(home->Call(op)) << "no operation " << op; }
  // The assert returns from this helper alone, so the calling test carries on after a missing
  // button.
  void press(const std::string& name) {
    GameObject* o = obj(name);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(engine().press(*o)) << name << " not pressable";
  }
  // Rounds to whole frames at 60 a second: 0.01 s gives 0.6 + 0.5 = 1.1, hence one frame.
  void seconds(double s) { engine().frames(static_cast<int>(s * 60.0 + 0.5)); }

  HomeController* home = nullptr;

 private:
  std::unique_ptr<Game> game_;
};

}  // namespace hd::test

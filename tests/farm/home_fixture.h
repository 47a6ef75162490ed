#pragma once
// A fresh game standing in the home scene, with helpers to reach the farm
// and kitchen by the names the scene data uses.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/core/game.h"
#include "engine/engine.h"
#include "farm/home_plant_shop.h"
#include "home/home_controller.h"
#include "kitchen/home_kitchenshop.h"
#include "state/world.h"

namespace hd::testing {

class HomeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    game.world().prefs.setInt("FirstHome", 1);  // the welcome gift is behind us
    ds("Farm") = farmLevel;
    ds("Stove") = stoveLevel;
    Enter();
  }

  // (Re)enters the home scene, as every return home does.
  void Enter() {
    ASSERT_TRUE(game.engine().loadScene("Home")) << game.engine().lastError();
    game.engine().frame();
    shop = game.engine().findObjectOfType<HomePlantShop>();
    kitchen = game.engine().findObjectOfType<HomeKitchenshop>();
    home = game.engine().findObjectOfType<HomeController>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(kitchen, nullptr);
    ASSERT_NE(home, nullptr);
    popup = home->CheckMoneyUI;
    ASSERT_NE(popup, nullptr);
    if (openPanel) SetActive(game.engine().find(openPanel), true);
  }

  // One day advance on every plot, then the way back into the home scene.
  void NextDay() {
    ++w().DataSave.Farm1Day;
    ++w().DataSave.Farm2Day;
    ++w().DataSave.Farm3Day;
    Enter();
  }

  World& w() { return game.world(); }
  GameObject* obj(std::string_view name) {
    GameObject* o = game.engine().find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  bool shown(std::string_view name) { return IsActive(obj(name)); }
  bool enabled(std::string_view name) {
    GameObject* o = obj(name);
    return o && o->button && o->button->interactable;
  }
  std::string text(std::string_view name) {
    GameObject* o = obj(name);
    return o && o->label ? o->label->text() : std::string("<no label>");
  }
  int& ds(std::string_view field) {
    int* p = w().intField("DataSave", field);
    EXPECT_NE(p, nullptr) << field;
    return p ? *p : missing_;
  }
  static void call(Controller& c, std::string_view op) {
    const OpInfo* info = c.classInfo().op(op);
    ASSERT_NE(info, nullptr) << c.className() << "." << op;
    info->call(c);
  }
  void open(std::string_view panel) { SetActive(obj(panel), true); }
  // A player's tap lands on a frame the hub has refreshed (it shows the
  // buttons that follow the facility levels).
  void press(std::string_view name) {
    game.engine().frame();
    GameObject* o = obj(name);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(game.engine().press(*o)) << name << " could not be pressed";
  }
  void seconds(double s) { game.engine().frames(static_cast<int>(s * 60.0 + 0.5)); }

  Game game;
  const char* openPanel = nullptr;  // shown after every scene start
  // Facility levels the game starts from: below level 1 the hub hides the
  // seed shop, the plots and the pantry.
  int farmLevel = 0, stoveLevel = 0;
  HomePlantShop* shop = nullptr;
  HomeKitchenshop* kitchen = nullptr;
  HomeController* home = nullptr;
  GameObject* popup = nullptr;

 private:
  int missing_ = 0;
};

}  // namespace hd::testing

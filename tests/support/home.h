#pragma once
// The home scene with its hub controllers, for the hub, shop, farm and
// kitchen tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "farm/plant_shop.h"
#include "home/home_controller.h"
#include "kitchen/kitchen_shop.h"
#include "support/game_harness.h"

namespace hd::testing {

class Home : public GameHarness {
 public:
  explicit Home(GameOptions options = {}) : GameHarness(std::move(options)) {}

  // Loads the home scene (as every return home does), runs its first frame
  // and finds the hub's controllers.
  void enterHome() {
    enterScene("Home");
    home = &controller<HomeController>();
    shop = &controller<HomePlantShop>();
    kitchen = &controller<HomeKitchenshop>();
  }
  void open(std::string_view panel) { object(panel).SetActive(true); }
  using Driver::call;
  // A hub operation run the way a button runs it.
  void call(const std::string& op) { EXPECT_TRUE(home->Call(op)) << "no operation " << op; }

  HomeController* home = nullptr;
  HomePlantShop* shop = nullptr;
  HomeKitchenshop* kitchen = nullptr;
};

// A home scene entered at once: `prefs` are written to the store before it loads.
class Hub : public Home {
 public:
  explicit Hub(std::initializer_list<std::pair<const char*, int>> prefs = {}, std::filesystem::path dataDir = {})
      : Home(options(std::move(dataDir))) {
    store(prefs);
    enterHome();
  }

 private:
  static GameOptions options(std::filesystem::path dataDir) {
    GameOptions o;
    o.dataDir = std::move(dataDir);
    return o;
  }
};

// A test that stands in the home scene past the welcome gift, at chosen
// facility levels and with a panel open after every scene start.
class HomeFixture : public ::testing::Test, public Home {
 protected:
  void SetUp() override {
    world().prefs.setInt("FirstHome", 1);
    saved("Farm") = farmLevel;
    saved("Stove") = stoveLevel;
    Enter();
  }

  void Enter() {
    enterHome();
    popup = home->CheckMoneyUI;
    ASSERT_NE(popup, nullptr);
    if (openPanel) open(openPanel);
  }

  // One day advance on every plot, then the way back into the home scene.
  void NextDay() {
    ++world().DataSave.Farm1Day;
    ++world().DataSave.Farm2Day;
    ++world().DataSave.Farm3Day;
    Enter();
  }

  // A player's tap lands on a frame the hub has refreshed (it shows the
  // buttons that follow the facility levels).
  void press(std::string_view name) {
    frames(1);
    Home::press(name);
  }

  const char* openPanel = nullptr;  // shown after every scene start
  // Facility levels the game starts from: below level 1 the hub hides the
  // seed shop, the plots and the pantry.
  int farmLevel = 0, stoveLevel = 0;
  GameObject* popup = nullptr;
};

}  // namespace hd::testing

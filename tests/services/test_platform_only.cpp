// What leads nowhere on this platform is not shown: Quit where a game is
// closed, never quit; "Rate us" and the bundles without a store page; the
// leaderboard without a games service.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/core/game.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "services/platform_only.h"

namespace hd {
namespace {

TEST(PlatformOnly, ShowsOnlyWhatTheSettingsOffer) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> configure;
    bool quit, leaderboard, storePage;
  };
  const Case cases[] = {
      {"defaults", [](Settings&) {}, true, false, false},
      {"in a page", [](Settings& s) { s.quit_allowed = false; }, false, false, false},
      {"games service", [](Settings& s) { s.games_service_enabled = true; }, true, true, false},
      {"store page", [](Settings& s) { s.store_page_url = "https://store.example/details?id=hd"; }, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameOptions o;
    c.configure(o.settings);
    Game g(o);
    Engine& e = g.engine();
    g.world().prefs.setInt("FirstHome", 1);
    ASSERT_TRUE(e.loadScene("Main"));
    e.frames(2);
    EXPECT_EQ(IsActive(e.find("QuitButton")), c.quit);
    EXPECT_EQ(IsActive(e.find("LeaderboardButton")), c.leaderboard);
    EXPECT_TRUE(IsActive(e.find("StartGameButton")));
    // The tabs are looked at in the open shop.
    ASSERT_TRUE(e.loadScene("Home"));
    e.frames(2);
    ASSERT_TRUE(e.findObjectOfType<HomeController>()->Call("BuyMoney"));
    e.frame();
    ASSERT_TRUE(IsActive(e.find("MoneyUI")));
    for (const char* name : {"RateButton", "BuyPageTab2", "BuyPageTab3"})
      EXPECT_EQ(IsActive(e.find(name)), c.storePage) << name;
    // The shop's other tabs stay.
    for (const char* name : {"BuyPageTab1", "BuyPageTab4"}) EXPECT_TRUE(IsActive(e.find(name))) << name;
  }
}

TEST(PlatformOnly, AnUnknownNeedHidesAndIsLogged) {
  Game g;
  Engine& e = g.engine();
  ASSERT_TRUE(e.loadScene("Main"));
  GameObject& o = e.createObject("Mystery");
  auto* p = dynamic_cast<PlatformOnly*>(e.addController(o, "PlatformOnly"));
  ASSERT_NE(p, nullptr);
  p->needs = "telepathy";
  e.frames(2);
  EXPECT_FALSE(o.activeSelf());
  EXPECT_TRUE(g.world().log.contains("unknown need \"telepathy\""));
}

}  // namespace
}  // namespace hd

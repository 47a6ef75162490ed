// Open panels hide what lies beneath them: the same panel over two different
// harbours gives the same picture inside its rectangle; the dimming backdrop
// leaves live controls bright.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "app/window/window.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace hd {
namespace {

struct Box {
  int l, t, r, b;
};

// The panel's rectangle, less its rounded corners.
Box inside(const GameObject& o) {
  const Vec2 c = o.worldPos();
  const int inset = 24;
  return {static_cast<int>(c.x - o.size.x / 2) + inset, static_cast<int>(c.y - o.size.y / 2) + inset,
          static_cast<int>(c.x + o.size.x / 2) - inset, static_cast<int>(c.y + o.size.y / 2) - inset};
}

std::vector<std::uint32_t> pixels(const OffscreenRenderer& r, Box b) {
  std::vector<std::uint32_t> out;
  for (int y = std::max(b.t, 0); y < std::min(b.b, r.height()); y += 3)
    for (int x = std::max(b.l, 0); x < std::min(b.r, r.width()); x += 3) {
      const SDL_Color c = r.pixel(x, y);
      out.push_back(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
    }
  return out;
}

bool hasModalAncestor(const GameObject& o) {
  for (const GameObject* a = o.parent(); a; a = a->parent())
    if (a->modal) return true;
  return false;
}

// A different harbour beneath: the sky, shore and sea in other colours, every
// figure and hub control shown and moved. Only objects without controllers
// are shown, so nothing wakes.
void rearrangeBeneath(Engine& e, const GameObject& panel) {
  for (GameObject* o : e.screenOrder()) {
    if (o->screenIndex() >= panel.screenIndex() || o->screenLayer() > Layer::Hud) continue;
    bool live = false;
    for (const GameObject* a = o; a; a = a->parent())
      for (const std::string& n : panel.modal->live) live = live || a->name == n;
    if (live) continue;
    if (o->image) o->image->color = {200, 30, 160, 255};
    if (!o->parent()) o->localPos = o->localPos + Vec2{37, 23};
    if (o->controllers().empty()) o->SetActive(true);
  }
}

TEST(LayersDrawn, EveryPanelLooksTheSameOverTwoDifferentHarbours) {
  Game game;
  OffscreenRenderer r(kRefWidth, kRefHeight, game.engine().config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  Engine& e = game.engine();
  game.world().prefs.setInt("FirstHome", 1);
  game.world().prefs.setInt("Endofday", 2);
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  std::vector<std::string> panels;
  for (GameObject* o : e.screenOrder())
    if (o->modal && !hasModalAncestor(*o) && o->screenLayer() >= Layer::Panel) panels.push_back(o->name);
  ASSERT_GE(panels.size(), 30u);
  for (const std::string& name : panels) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(e.loadScene("Home"));
    e.frame();
    GameObject* panel = e.find(name);
    for (GameObject* a = panel; a; a = a->parent()) a->SetActive(true);
    ASSERT_EQ(e.topModal(), panel);
    r.draw(e, false);
    const auto first = pixels(r, inside(*panel));
    ASSERT_FALSE(first.empty());
    rearrangeBeneath(e, *panel);
    r.draw(e, false);
    EXPECT_TRUE(pixels(r, inside(*panel)) == first) << "the harbour shows through";
  }
}

TEST(LayersDrawn, TheBackdropDimsTheHarbourButNotWhatThePanelKeepsLive) {
  Game game;
  OffscreenRenderer r(kRefWidth, kRefHeight, game.engine().config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  Engine& e = game.engine();
  game.world().prefs.setInt("FirstHome", 1);
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  GameObject* shop = e.find("BuyMoneyButton");
  const Vec2 s = shop->worldPos();
  const Vec2 sea{640, 700};  // below the panels, above nothing but water
  r.draw(e, false);
  const SDL_Color shopBefore = r.pixel(int(s.x) + 30, int(s.y) + 15), seaBefore = r.pixel(int(sea.x), int(sea.y));
  e.find("CollectionUI")->SetActive(true);
  r.draw(e, false);
  const SDL_Color shopAfter = r.pixel(int(s.x) + 30, int(s.y) + 15), seaAfter = r.pixel(int(sea.x), int(sea.y));
  EXPECT_EQ(shopAfter.r, shopBefore.r) << "the live shop button is drawn above the backdrop";
  EXPECT_LT(seaAfter.r + seaAfter.g + seaAfter.b, (seaBefore.r + seaBefore.g + seaBefore.b) * 3 / 4)
      << "the sea is dimmed";
}

TEST(LayersDrawn, EscapeClosesTheTopMostOpenThingFirst) {
  Game game;
  Engine& e = game.engine();
  game.world().prefs.setInt("FirstHome", 1);
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  EXPECT_EQ(topCloseButton(e), nullptr);
  auto* home = e.findObjectOfType<HomeController>();
  home->Call("CookOpen");
  home->Call("BuyMoney");
  home->Call("OpenBuyPage2");
  // The shop's note lies above the shop it speaks of.
  ASSERT_TRUE(e.press(*e.find("StarterButton")));
  ASSERT_TRUE(IsActive(e.find("StoreUnavailableNote")));
  EXPECT_GT(e.find("StoreUnavailableNote")->screenIndex(), e.find("MoneyUI")->screenIndex());
  for (const char* close : {"CloseBuyMoneyButton", "CookUICloseButton"}) {
    GameObject* b = topCloseButton(e);
    ASSERT_EQ(b, e.find(close));
    ASSERT_TRUE(e.press(*b));
    e.frame();
  }
  EXPECT_FALSE(e.modalOpen());
  EXPECT_TRUE(game.world().HomeController.clickReady);
}

}  // namespace
}  // namespace hd

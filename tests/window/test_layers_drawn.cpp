// Open panels hide what lies beneath them: the same panel over two different
// harbours gives the same picture inside its rectangle; the dimming backdrop
// leaves live controls bright.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "app/window/window.h"
#include "engine/engine.h"
#include "engine/motion.h"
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

// The title's leaderboard button is there only with a games service.
GameOptions withGamesService() {
  GameOptions o;
  o.settings.games_service_enabled = true;
  return o;
}

// Every pixel around an open dialog is the picture beneath, dimmed: nothing
// of the title's boat or cat is left bright beside the card, at any window
// size, and neither while the card is still opening.
TEST(LayersDrawn, TheBackdropDimsEverythingAroundTheTitleDialogs) {
  struct Size {
    int w, h;
  } sizes[] = {{1280, 720}, {1920, 1080}, {1000, 700}, {853, 480}};
  for (const char* dialog : {"LeaderboardPanel", "UpdateScreen"})
    for (const Size sz : sizes)
      for (const bool opening : {false, true}) {
        if (opening && std::string(dialog) != "LeaderboardPanel") continue;
        SCOPED_TRACE(std::string(dialog) + " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h) +
                     (opening ? ", opening" : ""));
        Game game(withGamesService());
        Engine& e = game.engine();
        OffscreenRenderer r(sz.w, sz.h, e.config().assetsDir, &game.world().log);
        ASSERT_TRUE(r.ok()) << r.error();
        ASSERT_TRUE(e.loadScene("Main"));
        e.frame();
        r.draw(e, false);
        std::vector<SDL_Color> before(static_cast<std::size_t>(sz.w * sz.h));
        for (int y = 0; y < sz.h; ++y)
          for (int x = 0; x < sz.w; ++x) before[static_cast<std::size_t>(y * sz.w + x)] = r.pixel(x, y);
        GameObject* d = e.find(dialog);
        ASSERT_NE(d, nullptr);
        if (opening)
          ASSERT_TRUE(e.press(*e.find("LeaderboardButton")));  // the game's own press starts the motion
        else
          d->SetActive(true);
        const View v = View::letterbox(sz.w, sz.h);
        const Vec2 c = d->worldPos();
        float l = v.x + (c.x - d->size.x / 2) * v.scale, t = v.y + (c.y - d->size.y / 2) * v.scale;
        float rr = v.x + (c.x + d->size.x / 2) * v.scale, b = v.y + (c.y + d->size.y / 2) * v.scale;
        float alpha = 1;
        if (opening) {
          e.frame();  // a few frames into the opening
          e.frame();
          const Look look = e.motion().look(*d, e.time().time);
          ASSERT_LT(look.alpha, 0.95f);
          alpha = look.alpha;
          const Vec2 p0 = look.apply({c.x - d->size.x / 2, c.y - d->size.y / 2});
          const Vec2 p1 = look.apply({c.x + d->size.x / 2, c.y + d->size.y / 2});
          l = v.x + p0.x * v.scale, t = v.y + p0.y * v.scale, rr = v.x + p1.x * v.scale, b = v.y + p1.y * v.scale;
        }
        r.draw(e, false);
        const float a = 150.0f / 255.0f * alpha;
        int bright = 0, firstX = -1, firstY = -1;
        for (int y = static_cast<int>(v.y); y < static_cast<int>(v.y + kRefHeight * v.scale); ++y)
          for (int x = static_cast<int>(v.x); x < static_cast<int>(v.x + kRefWidth * v.scale); ++x) {
            if (x >= l - 2 && x <= rr + 2 && y >= t - 2 && y <= b + 2) continue;  // the card and its edge
            const SDL_Color was = before[static_cast<std::size_t>(y * sz.w + x)], now = r.pixel(x, y);
            const float want = was.r * (1 - a) + 8 * a;
            if (std::abs(now.r - want) > 6 && bright++ == 0) firstX = x, firstY = y;
          }
        EXPECT_EQ(bright, 0) << "first at " << firstX << "," << firstY;
      }
}

// A card scaling and fading in is one even colour up to its rounded edge: its
// corner pieces and the plain bands between them neither gap nor overlap.
TEST(LayersDrawn, AnOpeningCardHasNoSeamsAtItsCorners) {
  for (const int width : {1280, 1000, 853}) {
    SCOPED_TRACE(width);
    Game game(withGamesService());
    Engine& e = game.engine();
    OffscreenRenderer r(width, width * 9 / 16, e.config().assetsDir, &game.world().log);
    ASSERT_TRUE(r.ok()) << r.error();
    ASSERT_TRUE(e.loadScene("Main"));
    e.frame();
    ASSERT_TRUE(e.press(*e.find("LeaderboardButton")));
    GameObject* card = e.find("LeaderboardPanel");
    e.frame();  // the press opens the card in this frame
    for (int f = 0; f < 3; ++f) {
      e.frame();
      const Look look = e.motion().look(*card, e.time().time);
      ASSERT_TRUE(look.alpha > 0.05f && look.alpha < 0.95f) << "no longer opening";
      r.draw(e, false);
      const View v = View::letterbox(r.width(), r.height());
      const Vec2 c = card->worldPos(), half = card->size * 0.5f;
      const Vec2 p0 = look.apply(c - half), p1 = look.apply(c + half);
      const float l = v.x + p0.x * v.scale, t = v.y + p0.y * v.scale;
      const float rr = v.x + p1.x * v.scale, b = v.y + p1.y * v.scale;
      const float radius = 22 * look.scale * v.scale, span = 70 * v.scale;
      // What the card holds is not the card: its texts' and buttons' boxes are left out.
      std::vector<SDL_FRect> parts;
      std::vector<const GameObject*> stack{card};
      while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& ch : o->children()) stack.push_back(ch.get());
        if (o == card || !o->activeInHierarchy()) continue;
        const Vec2 q0 = look.apply(o->worldPos() - o->size * 0.5f), q1 = look.apply(o->worldPos() + o->size * 0.5f);
        parts.push_back({v.x + q0.x * v.scale - 4, v.y + q0.y * v.scale - 4, (q1.x - q0.x) * v.scale + 8,
                         (q1.y - q0.y) * v.scale + 8});
      }
      auto onPart = [&](float x, float y) {
        for (const SDL_FRect& p : parts)
          if (x >= p.x && x <= p.x + p.w && y >= p.y && y <= p.y + p.h) return true;
        return false;
      };
      int seams = 0;
      std::string first;
      // Each corner's square over plain sky or sea: the card's colour over it is one colour.
      for (const bool right : {false, true})
        for (const bool bottom : {false, true}) {
          const SDL_Color body =
              r.pixel(static_cast<int>(right ? rr - span : l + span), static_cast<int>(bottom ? b - span : t + span));
          for (float dy = 2; dy < span; ++dy)
            for (float dx = 2; dx < span; ++dx) {
              const float x = right ? rr - dx : l + dx, y = bottom ? b - dy : t + dy;
              const float qx = std::max(radius - dx, 0.0f), qy = std::max(radius - dy, 0.0f);
              if (std::sqrt(qx * qx + qy * qy) > radius - 2.5f || onPart(x, y)) continue;  // past the rounded edge
              const SDL_Color got = r.pixel(static_cast<int>(x), static_cast<int>(y));
              if (std::max({std::abs(got.r - body.r), std::abs(got.g - body.g), std::abs(got.b - body.b)}) > 2 &&
                  seams++ == 0)
                first = std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
            }
        }
      EXPECT_EQ(seams, 0) << "frame " << f << ", first at " << first;
    }
  }
}

TEST(LayersDrawn, EscapeClosesTheTopMostOpenThingFirst) {
  Game game;
  Engine& e = game.engine();
  game.world().prefs.setInt("FirstHome", 1);
  ASSERT_TRUE(e.loadScene("Home"));
  e.frame();
  // On the harbour the day's tip banner is the top thing Escape closes.
  EXPECT_EQ(topCloseButton(e), e.find("HomeMassageCloseButton"));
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

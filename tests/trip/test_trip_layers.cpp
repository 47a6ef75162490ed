// The trip's screen order: the catch card and the help above the sea and all
// that flies over it, clouds under the top bar, the lure button clear of the
// fight gauge.
#include <gtest/gtest.h>

#include <string>

#include "support/trip.h"

namespace hd::testing {
namespace {

struct Rect {
  float l, t, r, b;
};

Rect rectOf(const GameObject& o) {
  const Vec2 c = o.worldPos();
  return {c.x - o.size.x / 2, c.y - o.size.y / 2, c.x + o.size.x / 2, c.y + o.size.y / 2};
}

bool overlap(Rect a, Rect b) { return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b; }

TEST(TripLayers, CardAndHelpAboveTheWorldCloudsBelowTheTopBar) {
  Trip t({.firstTrip = true});
  t.start();
  Engine& e = t.engine();
  // What flies over the sea is made while the trip runs: a bait, a catch, clouds.
  e.instantiate(*e.scene()->findTemplate("Bait"));
  e.instantiate(*e.scene()->findTemplate("Catch3"));
  t.engine().frames(600);
  int clouds = 0, world = 0;
  const GameObject& card = t.object("CardBack");
  const GameObject& help = t.object("HelpCard");
  const GameObject& bar = t.object("TopBar");
  for (const GameObject* o : e.screenOrder()) {
    if (o->screenLayer() != Layer::World) continue;
    ++world;
    EXPECT_LT(o->screenIndex(), card.screenIndex()) << o->name << " over the catch card";
    EXPECT_LT(o->screenIndex(), help.screenIndex()) << o->name << " over the help";
    if (o->parent() && o->parent()->name == "CloudGenerator") {
      ++clouds;
      EXPECT_LT(o->screenIndex(), bar.screenIndex()) << o->name << " over the top bar";
    }
  }
  EXPECT_GT(clouds, 0) << "no cloud came in ten seconds";
  EXPECT_GT(world, 20);
  EXPECT_EQ(e.topModal(), &t.object("FirstGameUI")) << "the first trip opens on its help";
}

TEST(TripLayers, TheLureButtonsStayClearOfTheFightGauge) {
  Trip t;
  t.start();
  // The zone can travel the whole track, so the track with half a zone each way.
  const GameObject& zone = t.object("CatchZone");
  Rect gauge = rectOf(t.object("ReelTrack"));
  gauge.t -= zone.size.y / 2;
  gauge.b += zone.size.y / 2;
  for (const char* part : {"LineBarBack", "HookBar", "DistanceCaption", "MeterText"})
    for (const char* button : {"ChangeLureButton", "CantChangeLure"}) {
      EXPECT_FALSE(overlap(rectOf(t.object(button)), rectOf(t.object(part)))) << button << " over " << part;
      EXPECT_FALSE(overlap(rectOf(t.object(button)), gauge)) << button << " over the reel track";
    }
}

}  // namespace
}  // namespace hd::testing

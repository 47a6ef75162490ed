// The trip's screen order: the catch card and the help above the sea and all
// that flies over it, clouds under the top bar, the lure button clear of the
// fight gauge.
#include <gtest/gtest.h>

#include <string>

#include "support/trip.h"
#include "trip/reel.h"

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

bool inside(Rect in, Rect out) { return in.l >= out.l && in.r <= out.r && in.t >= out.t && in.b <= out.b; }

bool within(const GameObject* o, const GameObject& group) {
  for (; o; o = o->parent())
    if (o == &group) return true;
  return false;
}

// The zone and the fish marker stay inside the reel track at both ends of
// their travel, whatever height the scene data gives the zone.
TEST(TripLayers, TheZoneAndTheFishStayInsideTheReelTrack) {
  for (float zoneHeight : {0.0f, 40.0f, 200.0f}) {
    SCOPED_TRACE(zoneHeight);
    Trip t;
    t.start();
    GameObject& zone = t.object("CatchZone");
    if (zoneHeight > 0) zone.size.y = zone.collider->size.y = zoneHeight;
    World& w = t.world();
    w.HookClick.xx = 9;  // a grade that never moves the fish
    w.SpinClick.Meter = 8;
    w.Player.PlayerMovement = 3;
    w.GameController.ChangeRodButton = 2;
    t.engine().frames(2);
    for (float v : {0.0f, 1.0f}) {
      SCOPED_TRACE(v);
      t.object("HookBar").slider->setValue(v);
      t.object("FishBarSlider").slider->setValue(v);
      w.SpinClick.hookTime = v;
      w.SpinClick.fishTime = v;
      t.engine().frame();
      t.object("HookBar").slider->setValue(v);
      t.object("FishBarSlider").slider->setValue(v);
      zone.get<SliderMarker>()->place();
      t.object("FishMarker").get<SliderMarker>()->place();
      const Rect track = rectOf(t.object("ReelTrack"));
      EXPECT_TRUE(inside(rectOf(zone), track)) << "the zone leaves its track";
      EXPECT_TRUE(inside(rectOf(t.object("FishMarker")), track)) << "the fish leaves the track";
    }
  }
}

// During a fight nothing but the reel controls and the popups is drawn over
// the gauge: clouds, the gull and the flying catch pass beneath it.
TEST(TripLayers, NothingIsDrawnOverTheFightGauge) {
  Trip t;
  t.start();
  Engine& e = t.engine();
  e.instantiate(*e.scene()->findTemplate("Catch3"));
  World& w = t.world();
  w.HookClick.xx = 9;
  w.Player.PlayerMovement = 3;
  w.GameController.ChangeRodButton = 2;
  const GameObject& rod = t.object("FishingRod");
  const GameObject& track = t.object("ReelTrack");
  const GameObject& lineBar = t.object("LineBarBack");
  int seen = 0;
  for (int i = 0; i < 60; ++i) {
    w.SpinClick.Meter = 8;
    e.frames(10);
    for (const GameObject* o : e.screenOrder()) {
      if (!o->activeInHierarchy() || within(o, rod) || o->screenLayer() >= Layer::Popup) continue;
      if (o->size.x <= 0 || o->size.y <= 0) continue;
      for (const GameObject* gauge : {&track, &lineBar})
        if (overlap(rectOf(*o), rectOf(*gauge))) {
          ++seen;
          EXPECT_LT(o->screenIndex(), gauge->screenIndex()) << o->name << " over " << gauge->name;
        }
    }
  }
  EXPECT_GT(seen, 0) << "the sky and the sea lie under the gauge";
}

}  // namespace
}  // namespace hd::testing

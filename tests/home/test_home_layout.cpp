// The assembled home scene: every object can be found by its name, and the
// harbour's tap targets never cover each other.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "engine/scene.h"
#include "state/world.h"

namespace hd {
namespace {

void countNames(const GameObject& o, std::map<std::string, int>& seen) {
  ++seen[o.name];
  for (const auto& c : o.children()) countNames(*c, seen);
}

TEST(HomeLayout, EveryObjectNameIsUnique) {
  Game game;
  ASSERT_TRUE(game.engine().loadScene("Home")) << game.engine().lastError();
  std::map<std::string, int> seen;
  for (const auto& root : game.engine().scene()->roots()) countNames(*root, seen);
  for (const auto& [name, n] : seen) {
    EXPECT_EQ(n, 1) << name << " appears " << n << " times";
    // Button wiring reads "Object/Class.Op": a dotted name would read as a class.
    EXPECT_EQ(name.find('.'), std::string::npos) << name;
  }
}

bool overlap(const GameObject& a, const GameObject& b) {
  const Vec2 pa = a.worldPos() + a.collider->offset, pb = b.worldPos() + b.collider->offset;
  const Vec2 sa = a.collider->size * 0.5f, sb = b.collider->size * 0.5f;
  return pa.x - sa.x < pb.x + sb.x && pb.x - sb.x < pa.x + sa.x && pa.y - sa.y < pb.y + sb.y &&
         pb.y - sb.y < pa.y + sa.y;
}

// On every day of the week, with the farm and the kitchen built, a tap on
// one harbour target never lands on a target of another kind.
TEST(HomeLayout, TapTargetsOfDifferentKindsNeverOverlap) {
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    Game game;
    World& w = game.world();
    w.prefs.setInt("FirstHome", 1);
    w.prefs.setInt("Endofday", day);
    w.DataSave.Farm = 3;
    w.DataSave.Stove = 3;
    ASSERT_TRUE(game.engine().loadScene("Home"));
    game.engine().frame();
    std::vector<const GameObject*> live;
    for (const GameObject* o : game.engine().scene()->colliders())
      if (o->activeInHierarchy() && o->collider->enabled && !o->tag.empty()) live.push_back(o);
    EXPECT_GE(live.size(), 8u);
    for (std::size_t i = 0; i < live.size(); ++i)
      for (std::size_t j = i + 1; j < live.size(); ++j)
        if (live[i]->tag != live[j]->tag) {
          EXPECT_FALSE(overlap(*live[i], *live[j])) << live[i]->name << " and " << live[j]->name;
        }
  }
}

// Buttons and the blocking pictures they sit on (popups and panels).
void collectButtons(GameObject& o, std::vector<const GameObject*>& out) {
  if (!o.activeInHierarchy()) return;
  if (o.button || (o.image && o.image->raycastTarget)) out.push_back(&o);
  for (const auto& c : o.children()) collectButtons(*c, out);
}

bool within(const GameObject* o, const GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool rectsOverlap(const GameObject& a, const GameObject& b) {
  const Vec2 pa = a.worldPos(), pb = b.worldPos();
  return std::abs(pa.x - pb.x) * 2 < a.size.x + b.size.x && std::abs(pa.y - pb.y) * 2 < a.size.y + b.size.y;
}

// What the harbour shows between panels: no button or popup covers another,
// so every tap reaches the one under the finger.
TEST(HomeLayout, ButtonsShownTogetherNeverOverlap) {
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    Game game;
    game.world().prefs.setInt("FirstHome", 1);
    game.world().prefs.setInt("Endofday", day);
    ASSERT_TRUE(game.engine().loadScene("Home"));
    game.engine().frame();
    std::vector<const GameObject*> shown;
    for (const auto& root : game.engine().scene()->roots()) collectButtons(*root, shown);
    EXPECT_GE(shown.size(), 10u);
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        if (within(shown[i], shown[j]) || within(shown[j], shown[i])) continue;
        EXPECT_FALSE(rectsOverlap(*shown[i], *shown[j])) << shown[i]->name << " and " << shown[j]->name;
      }
    // Nor does a button sit on a harbour target, which would answer the same tap.
    for (const GameObject* t : game.engine().scene()->colliders())
      if (t->activeInHierarchy() && !t->tag.empty())
        for (const GameObject* b : shown) {
          EXPECT_FALSE(rectsOverlap(*t, *b)) << t->name << " under " << b->name;
        }
  }
}

}  // namespace
}  // namespace hd

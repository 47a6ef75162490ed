// Sized for a phone: on every screen state the texts are big enough to read,
// every target is big enough for a finger, and no two targets crowd each
// other (at 1280 x 720 design pixels; an 844 x 390 phone shows 0.54 of that).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "engine/engine.h"
#include "state/world.h"
#include "support/contrast.h"
#include "support/hub_states.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

struct Target {
  const GameObject* o;
  float l, t, r, b;
};

// What the player can press now: the live buttons of the top-most group and,
// with nothing open, the harbour's tagged figures.
std::vector<Target> targets(Engine& e, bool harbour) {
  std::vector<Target> out;
  for (GameObject* o : e.screenOrder()) {
    if (!IsActive(o) || !e.reachable(*o)) continue;
    if (o->button) {
      const Vec2 c = o->worldPos(), h = o->hitSize() * 0.5f;
      if (o->size.x <= 0 || o->size.y <= 0) continue;
      out.push_back({o, c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y});
    } else if (harbour && o->collider && !o->tag.empty() && !e.modalOpen()) {
      const Vec2 c = o->worldPos() + o->collider->offset, h = o->collider->size * 0.5f;
      out.push_back({o, c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y});
    }
  }
  return out;
}

using ::hd::testing::contrast;
using ::hd::testing::hex;

// The plain shape a label is drawn on: its own or the nearest holder's,
// when that is opaque enough to decide the colour behind the letters.
const Image* backing(const GameObject& o) {
  const Vec2 at = o.worldPos();
  for (const GameObject* a = &o; a; a = a->parent())
    if (a->image && a->image->shape != Shape::None && a->image->sprite.empty()) {
      // A holder beside the text (a bar's caption below the bar) says nothing
      // of what is behind it: the drawn-pixel contrast check covers those.
      const Vec2 c = a->worldPos();
      if (std::abs(at.x - c.x) > a->size.x / 2 || std::abs(at.y - c.y) > a->size.y / 2) return nullptr;
      if (a->image->color.a < 200) return nullptr;
      return &*a->image;
    }
  return nullptr;
}

// Puts something on the screen: a picture, a plain shape or a text.
bool draws(const GameObject& o) {
  if (o.image && o.image->color.a > 0 && (!o.image->sprite.empty() || o.image->shape != Shape::None)) return true;
  return o.label && !o.label->debug && !o.label->text().empty() && o.label->color.a > 0;
}

// One line per fault, each fault told once with the first state it showed in.
struct SizeAudit : ::hd::testing::ScreenFaults {
  void add(const std::string& key, const std::string& where, const std::string& what) {
    ScreenFaults::add(key, where + ": " + what);
  }

  void screen(Engine& e, const std::string& where, bool harbour) {
    for (GameObject* o : e.screenOrder()) {
      if (!IsActive(o) || !o->label || o->label->debug || o->label->text().empty()) continue;
      if (o->label->fontSize < kMinTextSize) {
        std::ostringstream s;
        s << "text " << o->name << " \"" << o->label->text() << "\" at " << o->label->fontSize << " px";
        add("text " + o->name, where, s.str());
      }
      if (const Image* back = backing(*o); back && o->label->color.a > 200) {
        const double c = contrast(o->label->color, back->color);
        if (c < 4.5) {
          std::ostringstream s;
          s << "text " << o->name << " \"" << o->label->text() << "\" contrast " << std::round(c * 100) / 100
            << ":1 on its background (" << hex(o->label->color) << " on " << hex(back->color) << ")";
          add("contrast " + o->name, where, s.str());
        }
      }
    }
    // What is drawn above the open panel is the panel's own: a toast or an
    // effect of what lies beneath goes under it.
    if (const GameObject* top = e.topModal())
      for (GameObject* o : e.screenOrder()) {
        if (!IsActive(o) || o->screenIndex() <= top->screenIndex() || o->screenLayer() == Layer::System || !draws(*o))
          continue;
        bool own = false;
        for (const GameObject* a = o; a && !own; a = a->parent()) own = a == top;
        if (!own) add("above " + o->name, where, o->name + " is drawn above the open " + top->name + " but is not part of it");
      }
    const std::vector<Target> ts = targets(e, harbour);
    for (const Target& t : ts) {
      if (t.r - t.l < kMinHit.x - 0.5f || t.b - t.t < kMinHit.y - 0.5f) {
        std::ostringstream s;
        s << "target " << t.o->name << " hit area " << t.r - t.l << " x " << t.b - t.t;
        add("hit " + t.o->name, where, s.str());
      }
    }
    for (std::size_t i = 0; i < ts.size(); ++i)
      for (std::size_t j = i + 1; j < ts.size(); ++j) {
        const Target &a = ts[i], &b = ts[j];
        // Pieces of one harbour thing (a house and the stove on it) are one target.
        if (!a.o->button && !b.o->button && a.o->tag == b.o->tag) continue;
        // A tap-anywhere backdrop (skip the count-up) lies beneath the button it holds.
        auto holds = [](const Target& out, const Target& in) {
          return out.l <= in.l && out.t <= in.t && out.r >= in.r && out.b >= in.b &&
                 out.o->screenIndex() < in.o->screenIndex();
        };
        if (holds(a, b) || holds(b, a)) continue;
        const float g = kTargetGap - 0.5f;
        if (a.l < b.r + g && b.l < a.r + g && a.t < b.b + g && b.t < a.b + g) {
          std::string x = a.o->name, y = b.o->name;
          if (y < x) std::swap(x, y);
          add("near " + x + " " + y, where, "targets " + x + " and " + y + " overlap or lie closer than 8 px");
        }
      }
  }
};

TEST(PhoneSizes, EveryHubStateHasReadableTextsAndFingerSizedTargets) {
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::Hub);
  Game& game = screens.game;
  Engine& e = game.engine();
  SizeAudit audit;
  for (int day = 1; day <= 7; ++day) {
    {
      SCOPED_TRACE("harbour on day " + std::to_string(day));
      ASSERT_TRUE(::hd::testing::openHarbour(game, day));
      audit.screen(e, "harbour on day " + std::to_string(day), true);
    }
    for (const ::hd::testing::HubState& s : ::hd::testing::kHubStates) {
      if ((s.day && s.day != day) || (s.newGame && day != 1)) continue;
      const std::string name = std::string(s.name) + " on day " + std::to_string(day);
      SCOPED_TRACE(name);
      ASSERT_TRUE(::hd::testing::openHubState(game, s, day));
      audit.screen(e, name, true);
    }
  }
  EXPECT_EQ(audit.report(), "");
}

// The other scenes as they open, and each of their panels open on its own.
TEST(PhoneSizes, EveryOtherSceneAndItsPanelsHaveReadableTextsAndFingerSizedTargets) {
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::PastWelcome);
  Game& game = screens.game;
  Engine& e = game.engine();
  SizeAudit audit;
  ASSERT_TRUE(::hd::testing::forEachOtherSceneAndPanel(game, [&](const std::string& screen) {
    audit.screen(e, screen, false);
  }));
  EXPECT_EQ(audit.report(), "");
}

}  // namespace
}  // namespace hd

// Every text the player reads stands out from what is drawn behind it, a
// picture as much as a plain shape: at least 4.5:1 against nine in ten of the
// pixels behind its letters, on every screen state (the letters themselves
// are left out by drawing the screen a second time without any text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "engine/engine.h"
#include "engine/motion.h"
#include "state/world.h"
#include "support/contrast.h"
#include "support/hub_states.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

using ::hd::testing::contrast;
using ::hd::testing::hex;

// A control that cannot be used now: its letters need not stand out.
bool inDisabledButton(const GameObject& o) {
  for (const GameObject* a = &o; a; a = a->parent())
    if (a->button && !a->button->interactable) return true;
  return false;
}

// One line per text, with the first state it failed in.
struct ContrastAudit : ::hd::testing::ScreenFaults {
  explicit ContrastAudit(OffscreenRenderer& r) : r(r) {}
  OffscreenRenderer& r;

  void screen(Engine& e, const std::string& where) {
    // Panels scale and fade in: judge them at rest.
    for (int i = 0; i < 240 && !e.motion().idle(e.time().time); ++i) e.frame();
    r.draw(e, false);
    struct Seen {
      const GameObject* o;
      SDL_FRect box;
    };
    std::vector<Seen> seen;
    for (const auto& d : r.renderer()->drawnLabels()) {
      const Label& l = *d.object->label;
      if (l.debug || l.color.a < 200 || !e.reachable(*d.object) || inDisabledButton(*d.object)) continue;
      if (faults.count(d.object->name)) continue;
      seen.push_back({d.object, d.box});
    }
    // Without its text a label's picture would move into the text's place.
    std::vector<std::pair<GameObject*, Label>> kept;
    for (GameObject* o : e.screenOrder())
      if (o->label && (!o->label->text().empty() || !o->label->picture.empty())) {
        kept.emplace_back(o, *o->label);
        o->label->setText("");
        o->label->picture.clear();
      }
    r.draw(e, false);
    for (const Seen& s : seen) {
      const Color ink = s.o->label->color;
      std::vector<std::pair<double, Color>> behind;
      for (int y = std::max(0, int(s.box.y)); y < std::min(r.height(), int(s.box.y + s.box.h)); y += 2)
        for (int x = std::max(0, int(s.box.x)); x < std::min(r.width(), int(s.box.x + s.box.w)); x += 2) {
          const SDL_Color p = r.pixel(x, y);
          const Color c{p.r, p.g, p.b, 255};
          behind.emplace_back(contrast(ink, c), c);
        }
      if (behind.empty()) continue;
      std::sort(behind.begin(), behind.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      const auto& [worst, c] = behind[behind.size() / 10];
      if (worst >= 4.5) continue;
      std::ostringstream line;
      std::string text;
      for (const auto& [o, l] : kept)
        if (o == s.o) text = l.text();
      line << where << ": text " << s.o->name << " \"" << text << "\" (" << hex(ink) << ") " << std::round(worst * 100) / 100
           << ":1 on " << hex(c);
      add(s.o->name, line.str());
    }
    for (auto& [o, l] : kept) {
      o->label->setText(l.text());
      o->label->picture = l.picture;
    }
  }
};

TEST(TextContrast, EveryHubTextStandsOutFromWhatIsDrawnBehindIt) {
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::Hub);
  Game& game = screens.game;
  Engine& e = game.engine();
  OffscreenRenderer r(kRefWidth, kRefHeight, e.config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  ContrastAudit audit{r};
  for (int day = 1; day <= 7; ++day) {
    ASSERT_TRUE(::hd::testing::openHarbour(game, day));
    audit.screen(e, "harbour on day " + std::to_string(day));
  }
  for (const ::hd::testing::HubState& s : ::hd::testing::kHubStates) {
    const int day = s.day ? s.day : 1;
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(::hd::testing::openHubState(game, s, day));
    audit.screen(e, s.name);
  }
  EXPECT_EQ(audit.report(), "");
}

// The other scenes as they open and with each of their panels open; on a
// trip also its passing notes, over the clouds that have drifted in.
TEST(TextContrast, EveryOtherSceneTextStandsOutFromWhatIsDrawnBehindIt) {
  ::hd::testing::ScreenGame screens(::hd::testing::ScreenGame::Start::PastWelcome);
  Game& game = screens.game;
  Engine& e = game.engine();
  OffscreenRenderer r(kRefWidth, kRefHeight, e.config().assetsDir, &game.world().log);
  ASSERT_TRUE(r.ok()) << r.error();
  ContrastAudit audit{r};
  ASSERT_TRUE(::hd::testing::forEachOtherSceneAndPanel(game, [&](const std::string& screen) {
    audit.screen(e, screen);
  }));
  ASSERT_TRUE(e.loadScene("Game"));
  e.frame();
  SetActive(e.find("FirstGameUI"), false);
  e.frames(600);
  SetText(e.find("TripMessage"), "Missed the bite");
  // The controls of each stage of a catch, one stage at a time, and the passing notes.
  SetActive(e.find("HoldRod"), false);
  for (const char* note : {"HoldRod", "HookRod", "FishingRod", "IconFish1", "TripMessage", "PerfectCast",
                           "ChangeLureButton", "CantChangeLure"}) {
    SetActive(e.find(note), true);
    audit.screen(e, std::string("trip note ") + note);
    SetActive(e.find(note), false);
  }
  EXPECT_EQ(audit.report(), "");
}

}  // namespace
}  // namespace hd

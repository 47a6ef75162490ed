// Keys and controller buttons: where the focus ring goes, what the main
// action and Back press; and the motions drawn when panels open and close.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

class Counts : public ControllerOf<Counts> {
 public:
  static constexpr const char* kClassName = "Counts";
  static void Describe(ClassBuilder<Counts>& b) { HD_OPS(b, Counts, Open, Close) }
  void Open() { SetActive(engine().find("Panel"), true); }
  void Close() { SetActive(engine().find("Panel"), false); }
};

// Two rows of buttons, three that no player can reach (hidden, disabled,
// under a picture that takes the pointer) and a modal panel with two.
constexpr const char* kScene = R"({
  "mainAction": ["PanelOk", "B"],
  "counters": ["Money"],
  "styles": {"b": {"size": [120, 60], "image": {"shape": "rect"}, "button": {}}},
  "objects": [
    {"name": "Hud", "layer": "hud", "children": [
      {"name": "A", "style": "b", "pos": [100, 100]},
      {"name": "B", "style": "b", "pos": [300, 100]},
      {"name": "C", "style": "b", "pos": [500, 105]},
      {"name": "D", "style": "b", "pos": [100, 300]},
      {"name": "E", "style": "b", "pos": [380, 300]},
      {"name": "Hidden", "style": "b", "active": false, "pos": [300, 200]},
      {"name": "Disabled", "style": "b", "pos": [700, 200], "button": {"interactable": false}},
      {"name": "Covered", "style": "b", "pos": [900, 200]},
      {"name": "Cover", "pos": [900, 200], "size": [200, 100], "image": {"raycast": true}},
      {"name": "Opener", "style": "b", "pos": [900, 400], "controllers": ["Counts"], "button": {"onClick": ["Opener/Counts.Open"]}},
      {"name": "Money", "pos": [1000, 40], "size": [100, 40], "label": {"text": "0"}}
    ]},
    {"name": "Panel", "layer": "panel", "modal": true, "active": false, "pos": [640, 500], "size": [500, 200],
     "image": {"shape": "rect", "raycast": true}, "children": [
      {"name": "PanelOk", "style": "b", "pos": [-100, 0]},
      {"name": "PanelCloseButton", "role": "close", "style": "b", "pos": [100, 0], "controllers": ["Counts"],
       "button": {"onClick": ["PanelCloseButton/Counts.Close"]}},
      {"name": "PanelHidden", "active": false, "pos": [0, 60], "size": [10, 10]}
    ]}
  ]})";

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<EngineHarness>();
    h_->add<Counts>();
    h_->load("Keys", kScene);
    clicks_.clear();
    downs_.clear();
    // Every button counts its presses and clicks.
    for (GameObject* o : e().scene()->objects())
      if (o->button) {
        const std::string n = o->name;
        o->button->onClick.push_back([this, n] { ++clicks_[n]; });
        o->button->onDown.push_back([this, n] { ++downs_[n]; });
      }
    e().frames(2);
  }
  Engine& e() { return h_->engine(); }
  GameObject* find(const char* n) { return e().find(n); }
  struct Tally {
    int clicks, downs;
  };
  Tally counts(const char* n) { return {clicks_[n], downs_[n]}; }
  void key(Key k) {
    e().keyDown(k);
    e().keyUp(k);
    e().frames(2);
  }
  std::string target() {
    GameObject* t = e().focusTarget();
    return t ? t->name : "";
  }
  std::unique_ptr<EngineHarness> h_;
  std::map<std::string, int> clicks_, downs_;
};

TEST_F(FocusTest, KeySequencesMoveTheRingInReadingOrderAndByDirection) {
  using K = Key;
  const struct Case {
    std::vector<Key> keys;
    const char* want;
  } cases[] = {
      {{K::Next}, "B"},  // the first key shows the ring on the main action
      {{K::Next, K::Next}, "C"},
      {{K::Next, K::Next, K::Next}, "D"},  // C sits a little lower but on the same row
      {{K::Next, K::Previous}, "A"},
      {{K::Next, K::Previous, K::Previous}, "Opener"},  // wraps round to the last
      {{K::Right, K::Right}, "C"},
      {{K::Down, K::Down}, "E"},  // straight below counts more than to the side
      {{K::Down, K::Down, K::Left}, "D"},
      {{K::Down, K::Down, K::Up}, "B"},
      {{K::Left, K::Left, K::Left}, "A"},  // nothing further left: it stays
      {{K::Up, K::Up}, "B"},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string seq;
    for (Key k : c.keys) {
      key(k);
      seq += std::to_string(static_cast<int>(k)) + " ";
    }
    EXPECT_EQ(target(), c.want) << "keys " << seq;
  }
}

TEST_F(FocusTest, TheRingVisitsOnlyButtonsAPlayerCanReach) {
  std::set<std::string> seen;
  for (int i = 0; i < 12; ++i) {
    key(Key::Next);
    seen.insert(target());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C", "D", "E", "Opener"}));

  // An open modal keeps the ring inside it; closing it brings the ring back.
  for (int i = 0; i < 6 && target() != "E"; ++i) key(Key::Next);
  ASSERT_EQ(target(), "E");
  SetActive(find("Panel"), true);
  e().frames(1);
  EXPECT_EQ(target(), "PanelOk") << "the ring follows onto the screen opened on top";
  seen.clear();
  for (int i = 0; i < 4; ++i) {
    key(Key::Next);
    seen.insert(target());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"PanelOk", "PanelCloseButton"}));
  key(Key::Back);
  EXPECT_FALSE(IsActive(find("Panel")));
  EXPECT_EQ(target(), "E") << "back where it was before the panel opened";

  // Pointing hides the ring.
  e().mouseDown({5, 700});
  e().mouseUp({5, 700});
  e().frames(2);
  EXPECT_EQ(e().focusTarget(), nullptr);
}

TEST_F(FocusTest, SpaceAndEnterPressTheMainActionAndHoldItWhileTheKeyIsDown) {
  // No ring: both keys do the main action of what is on top.
  for (Key k : {Key::Main, Key::Accept}) {
    const int before = counts("B").clicks;
    e().keyDown(k);
    e().frames(3);
    EXPECT_EQ(counts("B").downs, before + 1);
    EXPECT_TRUE(find("B")->button->pressed) << "held while the key is down";
    EXPECT_EQ(counts("B").clicks, before) << "a click only when the key comes up";
    e().keyUp(k);
    e().frames(1);
    EXPECT_FALSE(find("B")->button->pressed);
    EXPECT_EQ(counts("B").clicks, before + 1);
  }
  // The ring shown: Enter presses its button, Space still the main action.
  key(Key::Next);
  key(Key::Next);
  ASSERT_EQ(target(), "C");
  key(Key::Accept);
  EXPECT_EQ(counts("C").clicks, 1);
  key(Key::Main);
  EXPECT_EQ(counts("B").clicks, 3);
  // Under an open modal the main action is the panel's.
  SetActive(find("Panel"), true);
  EXPECT_EQ(e().mainAction(), find("PanelOk"));
  key(Key::Main);
  EXPECT_EQ(counts("PanelOk").clicks, 1);
  EXPECT_EQ(counts("B").clicks, 3);
}

TEST_F(FocusTest, BackPressesTheCloseButtonOfTheTopPanelAndNothingWithoutOne) {
  key(Key::Back);
  EXPECT_EQ(counts("PanelCloseButton").clicks, 0);
  e().press(*find("Opener"));
  ASSERT_TRUE(IsActive(find("Panel")));
  key(Key::Back);
  EXPECT_FALSE(IsActive(find("Panel")));
  EXPECT_EQ(counts("PanelCloseButton").clicks, 1);
}

TEST_F(FocusTest, PanelsChangeStateAtOnceWhileTheirLookMovesOnGameTime) {
  const double dt = 1.0 / 60.0;
  GameObject* panel = find("Panel");
  GameObject* ok = find("PanelOk");
  e().press(*find("Opener"));
  const double opened = e().time().time;
  EXPECT_TRUE(IsActive(panel)) << "open for the game at once";
  Look mid = e().motion().look(*ok, opened + Motion::kPanelSeconds / 2);
  EXPECT_TRUE(mid.shown);
  EXPECT_GT(mid.alpha, 0.2f);
  EXPECT_LT(mid.alpha, 1.0f);
  EXPECT_LT(mid.scale, 1.0f);
  // Scaled about the panel's centre: the centre stays, the child moves in.
  const Vec2 c = mid.apply(panel->worldPos());
  EXPECT_NEAR(c.x, 640, 1e-3);
  EXPECT_NEAR(c.y, 500, 1e-3);
  EXPECT_GT(mid.apply(ok->worldPos()).x, ok->worldPos().x);
  const Look done = e().motion().look(*ok, opened + Motion::kPanelSeconds + dt);
  EXPECT_EQ(done.alpha, 1.0f);
  EXPECT_EQ(done.scale, 1.0f);

  e().frames(20);
  e().press(*find("PanelCloseButton"));
  const double closed = e().time().time;
  EXPECT_FALSE(IsActive(ok)) << "closed for the game at once";
  const Look fading = e().motion().look(*ok, closed + Motion::kPanelSeconds / 2);
  EXPECT_TRUE(fading.shown) << "still drawn while it fades";
  EXPECT_LT(fading.alpha, 1.0f);
  EXPECT_FALSE(e().motion().look(*find("PanelHidden"), closed + 0.05).shown) << "hidden inside stays hidden";
  EXPECT_FALSE(e().motion().look(*ok, closed + Motion::kPanelSeconds + dt).shown);
  EXPECT_TRUE(e().motion().idle(closed + Motion::kPanelSeconds + dt));
}

TEST_F(FocusTest, PressedButtonsAndChangedCountersMoveBriefly) {
  GameObject* money = find("Money");
  SetText(money, "25");
  e().frames(1);
  const double t = e().time().time;
  EXPECT_GT(e().motion().look(*money, t + Motion::kPopSeconds / 2).scale, 1.1f) << "a changed counter pops";
  EXPECT_EQ(e().motion().look(*money, t + Motion::kPopSeconds + 0.02).scale, 1.0f);

  GameObject* b = find("B");
  e().keyDown(Key::Main);
  e().frames(1);
  EXPECT_EQ(e().keyHeld(), b);
  EXPECT_LT(e().motion().look(*b, e().time().time, e().pointerHeld(), e().keyHeld()).scale, 1.0f);
  e().keyUp(Key::Main);
  e().frames(1);
  const Look back = e().motion().look(*b, e().time().time + Motion::kPressSeconds / 2);
  EXPECT_LT(back.scale, 1.0f) << "it springs back after the press";
  EXPECT_GT(back.scale, Motion::kHeldScale);
}

}  // namespace
}  // namespace hd

// Pointer hit-testing and button events from mouse and touch input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Sends mouse, touch and direct presses to a small scene of overlapping objects and checks which
// button reacts and in which frame. The controllers write every callback and raw input change to
// the world's log with the frame number, and the tests filter that log by line prefix and compare
// it with exact lists. Expected frame numbers therefore depend on how many frames ran before the
// input was queued. Each test, and each table row, loads its own harness so that logs and frame
// counts start afresh.
class Probe : public ControllerOf<Probe> {
 public:
  static constexpr const char* kClassName = "Probe";
  // Registers Click as an operation so that an onClick entry such as "Back/Probe.Click" can reach
  // it; down and up arrive through the overrides instead.
  static void Describe(ClassBuilder<Probe>& b) { HD_OPS(b, Probe, Click) }
  void OnPointerDown() override { note("down"); }
  void OnPointerUp() override { note("up"); }
  void Click() { note("click"); }

 private:
  void note(const char* what) {
    world().log.debug(std::string(what) + " " + gameObject().name + "@" + std::to_string(engine().time().frameCount));
  }
};

// Logs the frame's mouse and touch state.
class InputWatch : public ControllerOf<InputWatch> {
 public:
  static constexpr const char* kClassName = "InputWatch";
  static void Describe(ClassBuilder<InputWatch>&) {}
  void Update() override {
    const Input& in = engine().input();
    const std::string at = "@" + std::to_string(engine().time().frameCount);
    if (in.GetMouseButtonDown(0)) world().log.debug("input mouse-down" + at);
    if (in.GetMouseButtonUp(0)) world().log.debug("input mouse-up" + at);
    // The count is checked first because GetTouch(0) needs a touch to be present.
    if (in.touchCount() > 0) {
      const TouchPhase p = in.GetTouch(0).phase;
      if (p == TouchPhase::Began) world().log.debug("input touch-began" + at);
      if (p == TouchPhase::Ended) world().log.debug("input touch-ended" + at);
    }
  }
};

// Later objects are drawn on top. Back spans 100..300 on both axes; the
// others sit over parts of it. A button smaller than a finger is hit over
// 80 x 80 around its centre unless it names its own hit area.
constexpr const char* kButtons = R"({"name": "T", "objects": [
  {"name": "Watch", "controllers": ["InputWatch"]},
  {"name": "Back", "pos": [200, 200], "size": [200, 200], "image": {"shape": "rect"},
   "button": {"onClick": ["Back/Probe.Click"]}, "controllers": ["Probe"]},
  {"name": "Front", "pos": [250, 250], "size": [100, 100],
   "button": {"onClick": ["Front/Probe.Click"]}, "controllers": ["Probe"]},
  {"name": "Hidden", "active": false, "pos": [150, 150], "size": [60, 60],
   "button": {"onClick": ["Hidden/Probe.Click"]}, "controllers": ["Probe"]},
  {"name": "Disabled", "pos": [150, 250], "size": [60, 60],
   "button": {"interactable": false, "hit": [60, 60], "onClick": ["Disabled/Probe.Click"]}, "controllers": ["Probe"]},
  {"name": "Blocker", "pos": [250, 150], "size": [60, 60], "image": {"shape": "rect", "raycast": true}},
  {"name": "Decor", "pos": [130, 290], "size": [40, 20], "image": {"shape": "rect"}},
  {"name": "Panel", "pos": [600, 200], "size": [200, 200], "children": [
    {"name": "Nested", "pos": [50, 0], "size": [40, 40], "button": {"onClick": ["Nested/Probe.Click"]}, "controllers": ["Probe"]}]}
]})";

// Keeps the lines that start with one of the given prefixes, in log order, so the comparisons also
// check the order of events. Unused prefixes are null and skipped.
std::vector<std::string> lines(const Log& log, const char* prefixA, const char* prefixB = nullptr,
                               const char* prefixC = nullptr) {
  std::vector<std::string> out;
  for (const auto& l : log.all())
    for (const char* p : {prefixA, prefixB, prefixC})
      if (p && l.rfind(p, 0) == 0) out.emplace_back(l);
  return out;
}

std::vector<std::string> buttonEvents(const Log& log) { return lines(log, "down ", "up ", "click "); }

struct HitCase {
  const char* what;
  Vec2 point;
  const char* receiver;  // nullptr: no button reacts
};

// The parameter is true for touch and false for mouse; both must give the same button events.
class PointerHits : public ::testing::TestWithParam<bool> {};

TEST_P(PointerHits, TopMostUsableButtonGetsDownUpClick) {
  const bool touch = GetParam();
  // Nested sits at 600 + 50 = 650 across and 200 down. Its 40 x 40 size grows to an 80 x 80 hit
  // area, 610..690 by 160..240, so (688, 238) hits while (692, 200) and the panel's centre at
  // (600, 200) miss. Hidden lies over Back at (150, 150) but lets the press through, whereas
  // Disabled and Blocker stop it.
  const HitCase cases[] = {
      {"front button over back", {250, 250}, "Front"},
      {"back button alone", {120, 120}, "Back"},
      {"hidden button lets the one below take it", {150, 150}, "Back"},
      {"non-interactable button swallows the press", {150, 250}, nullptr},
      {"blocking image swallows the press", {250, 150}, nullptr},
      {"plain image does not block", {130, 290}, "Back"},
      {"edge of the back button", {100, 100}, "Back"},
      {"child placed relative to its parent", {650, 200}, "Nested"},
      {"a small button is hit a finger's width around it", {688, 238}, "Nested"},
      {"but no further", {692, 200}, nullptr},
      {"the parent itself is no button", {600, 200}, nullptr},
      {"empty screen", {900, 600}, nullptr},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Probe>();
    h.add<InputWatch>();
    h.load("T", kButtons);
    Engine& e = h.engine();
    // Uses up frame 1, which is why the press is expected in frame 2 and the release in frame 3.
    e.frame();
    const GameObject* target = e.pointerTarget(c.point);
    // Without a receiver the target is left unchecked: such a row only promises that no button
    // reacts, not that nothing lies under the pointer.
    if (c.receiver) {
      ASSERT_NE(target, nullptr);
      EXPECT_EQ(target->name, c.receiver);
    }
    if (touch) {
      e.touchBegin(c.point);
      e.touchEnd(c.point);
    } else {
      e.mouseDown(c.point);
      e.mouseUp(c.point);
    }
    // Runs frames 2 to 4, one more than the events need, so a late or repeated event would show up
    // in the log.
    e.frames(3);
    std::vector<std::string> expected;
    if (c.receiver) {
      const std::string r = c.receiver;
      expected = {"down " + r + "@2", "up " + r + "@3", "click " + r + "@3"};
    }
    EXPECT_EQ(buttonEvents(h.world.log), expected);
    // The press and its release land in different frames, whatever was hit.
    const std::vector<std::string> raw = touch ? std::vector<std::string>{"input touch-began@2", "input touch-ended@3"}
                                               : std::vector<std::string>{"input mouse-down@2", "input mouse-up@3"};
    EXPECT_EQ(lines(h.world.log, "input "), raw);
  }
}

INSTANTIATE_TEST_SUITE_P(MouseAndTouch, PointerHits, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Touch" : "Mouse"; });

// The button that took the press also hears the release, wherever the pointer is by then, but a
// click needs the release to land on it. No frame runs beforehand, so the press falls in frame 1.
TEST(PointerRelease, OffTheButtonIsUpWithoutClick) {
  EngineHarness h;
  h.add<Probe>();
  h.add<InputWatch>();
  h.load("T", kButtons);
  Engine& e = h.engine();
  e.mouseDown({250, 250});
  e.mouseUp({900, 600});
  e.frames(2);
  EXPECT_EQ(buttonEvents(h.world.log), (std::vector<std::string>{"down Front@1", "up Front@2"}));
}

TEST(PointerRelease, PressesQueuedTogetherAreSpreadOverFrames) {
  EngineHarness h;
  h.add<Probe>();
  h.add<InputWatch>();
  h.load("T", kButtons);
  Engine& e = h.engine();
  for (int i = 0; i < 2; ++i) {
    e.mouseDown({250, 250});
    e.mouseUp({250, 250});
  }
  e.frames(5);
  // A release and the next press may share a frame, but a press and its own release may not. Four
  // queued events thus take three frames: press in 1, release and second press in 2, second
  // release in 3. Frames 4 and 5 must add nothing.
  EXPECT_EQ(buttonEvents(h.world.log), (std::vector<std::string>{"down Front@1", "up Front@2", "click Front@2",
                                                                 "down Front@2", "up Front@3", "click Front@3"}));
}

// Calling press() goes past the pointer queue and hit-testing, yet it must still refuse a button
// the player could not use. Blocker is refused too, having an image but no button.
TEST(ButtonPress, RefusesHiddenAndNonInteractableButtons) {
  EngineHarness h;
  h.add<Probe>();
  h.add<InputWatch>();
  h.load("T", kButtons);
  Engine& e = h.engine();
  e.frame();
  EXPECT_FALSE(e.press(*e.find("Hidden")));
  EXPECT_FALSE(e.press(*e.find("Disabled")));
  EXPECT_FALSE(e.press(*e.find("Blocker")));
  EXPECT_TRUE(buttonEvents(h.world.log).empty());
  EXPECT_TRUE(e.press(*e.find("Front")));
  // All three events carry frame 1 because press() runs down, up and click within the one call,
  // with no frame in between.
  EXPECT_EQ(buttonEvents(h.world.log), (std::vector<std::string>{"down Front@1", "up Front@1", "click Front@1"}));
}

}  // namespace
}  // namespace hd

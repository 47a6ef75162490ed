// Object and controller references held by controllers go null once what
// they name is destroyed or its scene unloads; using them afterwards does
// nothing. Copies of objects (scene loads and instantiate) point their
// references and button listeners at the copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

class Counter : public ControllerOf<Counter> {
 public:
  static constexpr const char* kClassName = "Counter";
  static void Describe(ClassBuilder<Counter>& b) { HD_OPS(b, Counter, Count) }
  int counted = 0;
  void Count() { ++counted; }
};

// Kept across loads, with references into whichever scene is loaded.
class Holder : public ControllerOf<Holder> {
 public:
  static constexpr const char* kClassName = "Holder";
  static void Describe(ClassBuilder<Holder>& b){HD_FIELDS(b, Holder, panel, rows, counter)} ObjectRef panel;
  ObjectList rows;
  Ref<Counter> counter;
  // Uses every reference the way controllers do.
  void touch() {
    SetActive(panel, false);
    SetText(panel, "gone?");
    for (GameObject* r : rows) SetActive(r, false);
    if (panel) panel->SetBool("Open", true);
    if (counter) counter->Count();
    engine().destroy(panel);
  }
};

constexpr const char* kHarbour = R"({"name": "Harbour", "objects": [
  {"name": "Panel", "label": {"text": "hello"}, "controllers": ["Counter"],
   "children": [{"name": "Row", "repeat": {"count": 3}}]},
  {"name": "Other"}]})";

struct Held {
  Holder* holder;
  GameObject* panel;
};

Held holdPanel(EngineHarness& h) {
  Engine& e = h.engine();
  GameObject& keep = e.createObject("Keep");
  auto* holder = static_cast<Holder*>(e.addController(keep, "Holder"));
  e.dontDestroyOnLoad(keep);
  e.dispatch([] {});
  GameObject* panel = e.find("Panel");
  holder->panel = panel;
  for (auto& row : panel->children()) holder->rows.push_back(row.get());
  holder->counter = panel->get<Counter>();
  return {holder, panel};
}

TEST(References, GoNullOnceTheirObjectIsGone) {
  const struct {
    const char* what;
    std::function<void(EngineHarness&, GameObject* panel)> remove;
  } cases[] = {
      {"destroyed between frames", [](EngineHarness& h, GameObject* p) { h.engine().destroy(p); }},
      {"destroyed in a frame, used later in it",
       [](EngineHarness& h, GameObject* p) {
         h.engine().dispatch([&] {
           h.engine().destroy(p);
           // Gone at once for references, though freed only after the call.
           EXPECT_EQ(h.engine().find("Keep")->get<Holder>()->panel, nullptr);
         });
       }},
      {"its scene unloaded", [](EngineHarness& h, GameObject*) { h.load("Quay", R"({"name": "Quay"})"); }},
      {"its scene loaded again", [](EngineHarness& h, GameObject*) { h.load("Harbour", kHarbour); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Holder>();
    h.add<Counter>();
    h.load("Harbour", kHarbour);
    auto [holder, panel] = holdPanel(h);
    ASSERT_EQ(holder->panel, panel);
    ASSERT_EQ(holder->rows.size(), 3u);
    c.remove(h, panel);
    h.engine().frame();
    EXPECT_EQ(holder->panel, nullptr);
    for (GameObject* r : holder->rows) EXPECT_EQ(r, nullptr);
    EXPECT_EQ(holder->counter, nullptr);
    holder->touch();  // the sanitizers see any read of the freed objects
    h.engine().frame();
  }
}

TEST(References, AFreedSlotTakenByANewObjectIsNotTheOldReference) {
  EngineHarness h;
  h.add<Holder>();
  h.add<Counter>();
  h.load("Harbour", kHarbour);
  auto [holder, panel] = holdPanel(h);
  h.engine().destroy(panel);
  // The new objects may take the freed slots; the old references stay empty.
  for (int i = 0; i < 8; ++i) h.engine().createObject("New" + std::to_string(i));
  EXPECT_EQ(holder->panel, nullptr);
  for (GameObject* r : holder->rows) EXPECT_EQ(r, nullptr);
  // A reference taken again names the new object.
  GameObject* fresh = h.engine().find("New3");
  holder->panel = fresh;
  EXPECT_EQ(holder->panel, fresh);
}

TEST(References, AHiddenOrMovedObjectIsStillThere) {
  EngineHarness h;
  h.add<Holder>();
  h.add<Counter>();
  h.load("Harbour", kHarbour);
  auto [holder, panel] = holdPanel(h);
  panel->SetActive(false);
  EXPECT_EQ(holder->panel, panel);
  // Kept across loads, it stays the same object.
  h.engine().dontDestroyOnLoad(*panel);
  h.engine().dispatch([] {});
  h.load("Quay", R"({"name": "Quay"})");
  ASSERT_EQ(h.engine().find("Panel"), panel);
  EXPECT_EQ(holder->panel, panel);
  EXPECT_EQ(holder->counter, panel->get<Counter>());
}

TEST(References, ACopiedTemplateCallsItsOwnControllerFromItsButton) {
  EngineHarness h;
  h.add<Counter>();
  h.load("Yard", R"({"name": "Yard", "templates": [
    {"name": "Lever", "size": [10, 10], "controllers": ["Counter"],
     "button": {"onClick": ["Lever/Counter.Count"]}}]})");
  Engine& e = h.engine();
  GameObject* tmpl = e.scene()->findTemplate("Lever");
  ASSERT_NE(tmpl, nullptr);
  GameObject* first = e.instantiate(*tmpl);
  GameObject* second = e.instantiate(*tmpl);
  ASSERT_TRUE(e.press(*first));
  ASSERT_TRUE(e.press(*second));
  ASSERT_TRUE(e.press(*second));
  EXPECT_EQ(first->get<Counter>()->counted, 1);
  EXPECT_EQ(second->get<Counter>()->counted, 2);
  EXPECT_EQ(tmpl->get<Counter>()->counted, 0);
  EXPECT_EQ(second->button->wiring, tmpl->button->wiring);
  // A copy whose controller is gone calls nothing.
  e.destroy(first->controllers().front().get());
  EXPECT_TRUE(e.press(*first));
  EXPECT_EQ(second->get<Counter>()->counted, 2);
}

// The button under a held pointer is a checked reference too: destroyed, or
// gone with its scene, before the pointer lifts, it hears nothing more.
TEST(References, AHeldButtonGoneBeforeTheReleaseHearsNothing) {
  constexpr const char* kQuay = R"({"name": "Quay", "objects": [
    {"name": "Bell", "pos": [100, 100], "size": [80, 80], "image": {"shape": "rect"},
     "controllers": ["Counter"], "button": {"onClick": ["Bell/Counter.Count"]}}]})";
  const struct {
    const char* what;
    std::function<void(EngineHarness&)> remove;
  } cases[] = {
      {"destroyed", [](EngineHarness& h) { h.engine().destroy(h.engine().find("Bell")); }},
      {"its scene loaded again", [](EngineHarness& h) { h.load("Quay", kQuay); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Counter>();
    h.load("Quay", kQuay);
    Engine& e = h.engine();
    e.mouseDown({100, 100});
    e.frame();
    ASSERT_EQ(e.pointerHeld(), e.find("Bell"));
    c.remove(h);
    e.frame();
    EXPECT_EQ(e.pointerHeld(), nullptr);
    e.mouseUp({100, 100});
    e.frame();  // the sanitizers see any use of the old button
    if (GameObject* bell = e.find("Bell")) {
      EXPECT_EQ(bell->get<Counter>()->counted, 0);
    }
  }
}

}  // namespace
}  // namespace hd

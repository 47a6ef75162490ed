// The frame loop's clocks and loads: fixed physics steps from an accumulator,
// trigger contacts evaluated on those steps, and asynchronous scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Counts physics steps and remembers the step each callback saw.
class Stepper : public ControllerOf<Stepper> {
 public:
  static constexpr const char* kClassName = "Stepper";
  static void Describe(ClassBuilder<Stepper>&) {}
  int steps = 0;
  std::vector<float> fixedDts, frameDts;
  void FixedUpdate() override {
    ++steps;
    fixedDts.push_back(engine().deltaTime());
  }
  void Update() override { frameDts.push_back(engine().deltaTime()); }
};

// Logs its trigger contacts as "<event> <self> <other>@<frame>".
class Contact : public ControllerOf<Contact> {
 public:
  static constexpr const char* kClassName = "Contact";
  static void Describe(ClassBuilder<Contact>&) {}
  void OnTriggerEnter2D(GameObject& other) override { note("enter", other); }
  void OnTriggerExit2D(GameObject& other) override { note("exit", other); }

 private:
  void note(const char* what, GameObject& other) {
    world().log.debug(std::string(what) + " " + gameObject().name + " " + other.name + "@" +
                      std::to_string(engine().time().frameCount));
  }
};

// Sorted: the two sides of one contact may hear of it in either order.
std::vector<std::string> contactLines(const Log& log) {
  std::vector<std::string> out;
  for (const auto& l : log.all())
    if (l.rfind("enter ", 0) == 0 || l.rfind("exit ", 0) == 0) out.emplace_back(l);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FixedStep, StepCountFollowsTheAccumulator) {
  struct Case {
    double frameDt;
    double fixedStep;
    int frames;
    int steps;
  };
  const Case cases[] = {
      {1.0 / 60.0, 0.02, 60, 50},                                                // one second of frames
      {1.0 / 60.0, 0.02, 1, 0},                                                  // the first frame has no step yet
      {1.0 / 60.0, 0.02, 2, 1},   {0.02, 0.02, 100, 100}, {0.05, 0.02, 10, 25},  // a slow frame runs several steps
      {0.01, 0.02, 7, 3},         {0.1, 0.02, 3, 15},     {1.0 / 30.0, 1.0 / 60.0, 30, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.frameDt << " step " << c.fixedStep << " frames " << c.frames);
    EngineHarness h(c.frameDt, c.fixedStep);
    h.add<Stepper>();
    h.load("T", R"({"name": "T", "objects": [{"name": "S", "controllers": ["Stepper"]}]})");
    h.engine().frames(c.frames);
    auto* s = h.engine().findObjectOfType<Stepper>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->steps, c.steps);
    for (float dt : s->fixedDts) EXPECT_FLOAT_EQ(dt, static_cast<float>(c.fixedStep));
    ASSERT_EQ(s->frameDts.size(), static_cast<std::size_t>(c.frames));
    for (float dt : s->frameDts) EXPECT_FLOAT_EQ(dt, static_cast<float>(c.frameDt));
  }
}

constexpr const char* kTwoTriggers = R"({"name": "T", "objects": [
  {"name": "Hook", "pos": [100, 100], "collider": {"size": [20, 20]}, "controllers": ["Contact"]},
  {"name": "Fish", "pos": [400, 100], "collider": {"size": [20, 20], "trigger": %s}, "controllers": ["Contact"]}]})";

std::string twoTriggers(bool fishIsTrigger) {
  std::string s = kTwoTriggers;
  s.replace(s.find("%s"), 2, fishIsTrigger ? "true" : "false");
  return s;
}

// Frames of 0.01 s with steps of 0.02 s: steps run in even frames only, so a
// contact shows up on the step after the overlap begins, not in the frame.
TEST(Triggers, BeginAndEndOnPhysicsStepsOnly) {
  EngineHarness h(0.01, 0.02);
  h.add<Contact>();
  h.load("T", twoTriggers(true));
  Engine& e = h.engine();
  e.frames(2);  // one step, apart
  e.find("Fish")->localPos = {110, 100};
  e.frame();  // frame 3: no step
  EXPECT_TRUE(contactLines(h.world.log).empty());
  e.frame();  // frame 4: step
  const std::vector<std::string> entered = {"enter Fish Hook@4", "enter Hook Fish@4"};
  EXPECT_EQ(contactLines(h.world.log), entered);

  // Staying inside, and moving while inside, begins nothing new.
  for (int i = 0; i < 10; ++i) {
    e.find("Fish")->localPos = {105.f + static_cast<float>(i), 100};
    e.frame();
  }
  EXPECT_EQ(contactLines(h.world.log), entered);

  e.find("Fish")->localPos = {400, 100};  // after frame 14
  e.frame();                              // frame 15: no step
  EXPECT_EQ(contactLines(h.world.log), entered);
  e.frames(5);
  const std::vector<std::string> all = {"enter Fish Hook@4", "enter Hook Fish@4", "exit Fish Hook@16",
                                        "exit Hook Fish@16"};
  EXPECT_EQ(contactLines(h.world.log), all);

  // Back in: a second, separate contact.
  e.find("Fish")->localPos = {100, 110};
  e.frames(2);
  EXPECT_EQ(contactLines(h.world.log).size(), 6u);
}

// Removed or hidden while inside, the other side hears the contact end once.
TEST(Triggers, RemovingOrHidingOneSideEndsTheContact) {
  const struct {
    const char* what;
    std::function<void(Engine&)> act;
  } cases[] = {
      {"destroyed", [](Engine& e) { e.destroy(e.find("Fish")); }},
      {"parent destroyed", [](Engine& e) { e.destroy(e.find("School")); }},
      {"hidden", [](Engine& e) { e.find("Fish")->SetActive(false); }},
      {"collider off", [](Engine& e) { e.find("Fish")->collider->enabled = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h(0.02, 0.02);
    h.add<Contact>();
    h.load("T", R"({"name": "T", "objects": [
      {"name": "Hook", "pos": [100, 100], "collider": {"size": [20, 20]}, "controllers": ["Contact"]},
      {"name": "School", "children": [
        {"name": "Fish", "pos": [105, 100], "collider": {"size": [20, 20]}, "controllers": ["Contact"]}]}]})");
    h.engine().frames(2);
    c.act(h.engine());
    h.engine().frames(3);
    std::vector<std::string> hook;
    for (const auto& l : contactLines(h.world.log))
      if (l.find(" Hook ") != std::string::npos) hook.push_back(l.substr(0, l.find('@')));
    EXPECT_EQ(hook, (std::vector<std::string>{"enter Hook Fish", "exit Hook Fish"}));
  }
}

TEST(Triggers, TwoSolidCollidersMakeNoTriggerContact) {
  EngineHarness h(0.02, 0.02);
  h.add<Contact>();
  h.load("T", twoTriggers(true));
  // Hook stays a trigger in the file; make both solid.
  h.engine().find("Hook")->collider->isTrigger = false;
  h.engine().find("Fish")->collider->isTrigger = false;
  h.engine().find("Fish")->localPos = {100, 100};
  h.engine().frames(5);
  EXPECT_TRUE(contactLines(h.world.log).empty());
}

TEST(Triggers, OneTriggerIsEnough) {
  EngineHarness h(0.02, 0.02);
  h.add<Contact>();
  h.load("T", twoTriggers(false));
  h.engine().find("Fish")->localPos = {100, 100};
  h.engine().frames(3);
  EXPECT_EQ(contactLines(h.world.log), (std::vector<std::string>{"enter Fish Hook@1", "enter Hook Fish@1"}));
}

// Logs its Start; can make a copy of a template as it starts.
class Starter : public ControllerOf<Starter> {
 public:
  static constexpr const char* kClassName = "Starter";
  static void Describe(ClassBuilder<Starter>& b){HD_FIELDS(b, Starter, spawn)} ObjectRef spawn;
  void Start() override {
    world().log.debug("start " + gameObject().name + "@" + std::to_string(engine().time().frameCount));
    if (spawn) engine().instantiate(*spawn);
  }
};

// Start runs once, on the first frame at which the controller is awake,
// enabled and shown, however late that is.
TEST(ControllerStart, RunsOnTheFirstFrameTheControllerIsUsable) {
  const struct {
    const char* what;
    const char* objects;
    std::function<void(Engine&)> after3;  // done between frames 3 and 4
    std::vector<std::string> starts;
  } cases[] = {
      {"made by another Start",
       R"({"name": "Root", "controllers": [{"class": "Starter", "fields": {"spawn": "Seed"}}]})",
       nullptr,
       {"start Root@1", "start Seed(Clone)@2"}},
      {"enabled later",
       R"({"name": "Sleepy", "controllers": [{"class": "Starter", "enabled": false}]})",
       [](Engine& e) { e.find("Sleepy")->get<Starter>()->enabled = true; },
       {"start Sleepy@4"}},
      {"shown later",
       R"({"name": "Hidden", "active": false, "controllers": ["Starter"]})",
       [](Engine& e) { e.find("Hidden")->SetActive(true); },
       {"start Hidden@4"}},
      {"made between frames",
       R"({"name": "Plain"})",
       [](Engine& e) { e.instantiate(*e.scene()->findTemplate("Seed")); },
       {"start Seed(Clone)@4"}},
      {"several made between frames, in tree order, not in the order made",
       R"({"name": "A"}, {"name": "B"})",
       [](Engine& e) {
         const GameObject& seed = *e.scene()->findTemplate("Seed");
         e.instantiate(seed, e.find("B"))->name = "InB";
         e.instantiate(seed, e.find("A"))->name = "InA";
       },
       {"start InA@4", "start InB@4"}},
      {"made while another waits",
       R"({"name": "Sleepy", "controllers": [{"class": "Starter", "enabled": false}]})",
       [](Engine& e) {
         e.instantiate(*e.scene()->findTemplate("Seed"))->name = "New";
         e.find("Sleepy")->get<Starter>()->enabled = true;
       },
       {"start Sleepy@4", "start New@4"}},
      {"removed before its first frame",
       R"({"name": "Plain"})",
       [](Engine& e) { e.destroy(e.instantiate(*e.scene()->findTemplate("Seed"))); },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Starter>();
    h.load("T", std::string(R"({"name": "T", "objects": [)") + c.objects +
                    R"(], "templates": [{"name": "Seed", "controllers": ["Starter"]}]})");
    h.engine().frames(3);
    if (c.after3) c.after3(h.engine());
    h.engine().frames(3);
    std::vector<std::string> starts;
    for (const auto& l : h.world.log.all())
      if (l.rfind("start ", 0) == 0) starts.emplace_back(l);
    EXPECT_EQ(starts, c.starts);
  }
}

// A second copy of a one-of-a-kind object removes its whole object as it
// wakes, like a single-instance manager does.
class Solo : public ControllerOf<Solo> {
 public:
  static constexpr const char* kClassName = "Solo";
  static void Describe(ClassBuilder<Solo>&) {}
  bool kept = false;
  void Awake() override {
    for (Controller* c : engine().scene()->controllers())
      if (c != this && !c->destroyed() && c->className() == "Solo" && static_cast<Solo*>(c)->kept) {
        engine().destroy(&gameObject());
        return;
      }
    kept = true;
  }
};

int liveSolos(Engine& e) {
  int n = 0;
  for (Controller* c : e.scene()->controllers())
    if (!c->destroyed() && c->className() == "Solo" && static_cast<Solo*>(c)->kept) ++n;
  return n;
}

TEST(ControllerAwake, RemovingItsOwnObjectWhileWaking) {
  const struct {
    const char* what;
    std::function<void(Engine&)> wake;
    const char* removed;  // the object the waking copy removed
  } cases[] = {
      {"scene load", [](Engine&) {}, "Second"},
      {"shown between frames", [](Engine& e) { e.find("Later")->SetActive(true); }, "Later"},
      {"copied from a template", [](Engine& e) { e.instantiate(*e.scene()->findTemplate("Copy")); }, "Copy(Clone)"},
      {"added to an object", [](Engine& e) { EXPECT_EQ(e.addController(*e.find("Plain"), "Solo"), nullptr); }, "Plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Solo>();
    h.load("T", R"({"name": "T", "objects": [
      {"name": "First", "controllers": ["Solo"], "children": [{"name": "Kid"}]},
      {"name": "Second", "controllers": ["Solo"], "children": [{"name": "Kid2", "controllers": ["Solo"]}]},
      {"name": "Later", "active": false, "controllers": ["Solo"], "children": [{"name": "Kid3"}]},
      {"name": "Plain"}],
      "templates": [{"name": "Copy", "controllers": ["Solo"], "children": [{"name": "Kid4"}]}]})");
    Engine& e = h.engine();
    EXPECT_EQ(liveSolos(e), 1);
    EXPECT_EQ(e.find("Second"), nullptr);
    EXPECT_EQ(e.find("Kid2"), nullptr);
    c.wake(e);
    e.frames(2);
    EXPECT_EQ(liveSolos(e), 1);
    EXPECT_NE(e.find("First"), nullptr);
    EXPECT_EQ(e.find(c.removed), nullptr);
  }
}

TEST(AsyncLoad, ProgressThenDoneOnALaterFrame) {
  EngineHarness h(1.0 / 60.0);
  h.add<Stepper>();
  h.writeScene("B", R"({"name": "B", "objects": [{"name": "InB", "controllers": ["Stepper"]}]})");
  h.load("A", R"({"name": "A", "objects": [{"name": "InA"}]})");
  Engine& e = h.engine();
  e.frame();

  auto op = e.loadSceneAsync("B");
  ASSERT_NE(op, nullptr);
  EXPECT_FLOAT_EQ(op->progress, 0.f);
  EXPECT_FALSE(op->isDone);
  // Asking again while it runs gives the same load, not a second one.
  EXPECT_EQ(e.loadSceneAsync("B"), op);

  e.frame();
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(e.sceneName(), "A");
  EXPECT_NE(e.find("InA"), nullptr);

  e.frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(e.sceneName(), "B");
  EXPECT_EQ(e.find("InA"), nullptr);
  EXPECT_EQ(e.loadCount("B"), 1);
  // The new scene's controllers start on the next frame.
  auto* s = e.findObjectOfType<Stepper>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->frameDts.empty());
  e.frames(3);
  EXPECT_EQ(s->frameDts.size(), 3u);
  EXPECT_EQ(e.loadCount("B"), 1);
}

// An immediate load asked for inside a frame switches at that frame's end.
class Switcher : public ControllerOf<Switcher> {
 public:
  static constexpr const char* kClassName = "Switcher";
  static void Describe(ClassBuilder<Switcher>&) {}
  void Update() override {
    if (engine().time().frameCount == 2) {
      engine().loadScene("B");
      world().log.debug("asked in " + engine().sceneName());
    }
  }
};

TEST(ImmediateLoad, InsideAFrameTakesEffectAtItsEnd) {
  EngineHarness h(1.0 / 60.0);
  h.add<Switcher>();
  h.writeScene("B", R"({"name": "B", "objects": []})");
  h.load("A", R"({"name": "A", "objects": [{"name": "S", "controllers": ["Switcher"]}]})");
  h.engine().frame();
  EXPECT_EQ(h.engine().sceneName(), "A");
  h.engine().frame();
  EXPECT_TRUE(h.world.log.contains("asked in A"));
  EXPECT_EQ(h.engine().sceneName(), "B");
  EXPECT_EQ(h.engine().loadCount("B"), 1);
}

}  // namespace
}  // namespace hd

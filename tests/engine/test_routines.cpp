// Timed routines: when each kind of wait resumes, and that a routine ends
// with its object, its controller or its scene.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Writes "<what> <object>@<frame>" lines into the debug log, which outlives
// destroyed controllers.
class Clock : public ControllerOf<Clock> {
 public:
  static constexpr const char* kClassName = "Clock";
  static void Describe(ClassBuilder<Clock>& b) { HD_FIELDS(b, Clock, waitMs, startFrame, kind, tickForever) }

  int waitMs = 0;       // whole milliseconds, so the wait is exact in double
  int startFrame = -1;  // frame whose Update starts the routine of `kind`
  std::string kind;
  bool tickForever = false;

  // Reads the frame number as the line is written, so a routine that calls this after a wait logs
  // the frame it resumed in, not the one it was started in.
  void note(const std::string& what) {
    world().log.debug(what + " " + gameObject().name + "@" + std::to_string(engine().time().frameCount));
  }
  void Start() override {
    if (tickForever) StartCoroutine(Ticks());
  }
  void Update() override {
    note("update");
    // The cast makes the comparison signed, so the default startFrame of -1 matches no frame and
    // no timed routine starts. The update line is written first and so precedes whatever the
    // routine logs.
    if (static_cast<int>(engine().time().frameCount) != startFrame) return;
    // Dividing by 1000.0 keeps the fraction: 250 becomes 0.25, where integer division would give
    // 0. An empty or unknown kind starts nothing.
    if (kind == "seconds") StartCoroutine(AfterSeconds(waitMs / 1000.0));
    if (kind == "next") StartCoroutine(AfterNextFrame());
    if (kind == "end") StartCoroutine(AtEndOfFrame());
  }

  Routine AfterSeconds(double s) {
    co_await WaitForSeconds{s};
    note("seconds");
  }
  Routine AfterNextFrame() {
    co_await NextFrame{};
    note("next");
  }
  // Two waits in a row show that the second needs a new frame: started in frame 2, this writes
  // "end" in frame 2 and "end-again" in frame 3.
  Routine AtEndOfFrame() {
    co_await WaitForEndOfFrame{};
    note("end");
    co_await WaitForEndOfFrame{};
    note("end-again");
  }
  // Has no end of its own, so it stops when something outside ends it, which the lifetime tests
  // rely on. Started from Start in frame 1, it first ticks in frame 2.
  Routine Ticks() {
    for (;;) {
      co_await NextFrame{};
      note("tick");
    }
  }
  Routine TwoSteps() {
    note("first");
    co_await NextFrame{};
    note("second");
  }
  Routine NoWait() {
    note("whole");
    co_return;
  }
};

// Hides or destroys its target from inside its own Update.
class Saboteur : public ControllerOf<Saboteur> {
 public:
  static constexpr const char* kClassName = "Saboteur";
  static void Describe(ClassBuilder<Saboteur>& b){HD_FIELDS(b, Saboteur, target, atFrame, destroyIt)} ObjectRef target;
  int atFrame = -1;
  bool destroyIt = false;
  void Update() override {
    if (static_cast<int>(engine().time().frameCount) != atFrame || !target) return;
    if (destroyIt)
      engine().destroy(target);
    else
      target->SetActive(false);
  }
};

// With start position 0, rfind can match at the very beginning and nowhere else, so this is a
// starts-with test. Callers end the prefix with a space: "second " matches "second C@3" but not
// "seconds C@4".
std::vector<std::string> linesStarting(const Log& log, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : log.all())
    if (l.rfind(prefix, 0) == 0) out.emplace_back(l);
  return out;
}

// `fields` must be a complete JSON object, "{}" at the least. The closing text ends, in order, the
// controller, the controller list, the object, the object list and the scene.
std::string clockScene(const std::string& fields) {
  return R"({"name": "T", "objects": [{"name": "C", "controllers": [{"class": "Clock", "fields": )" + fields + "}]}]}";
}

struct SecondsCase {
  double dt;
  int waitMs;
  int framesLater;  // the frame after the starting one at which it resumes
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SecondsCase for failures to show readable values.
void PrintTo(const SecondsCase& c, std::ostream* os) { *os << "dt " << c.dt << " wait " << c.waitMs << " ms"; }

class WaitForSecondsTiming : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(WaitForSecondsTiming, ResumesOnFirstFrameAtOrAfterTheTimeNeverTheSameFrame) {
  const SecondsCase c = GetParam();
  EngineHarness h(c.dt);
  h.add<Clock>();
  // Must equal the startFrame in the JSON below. With 0.25 s frames and a 300 ms wait, frame 4 is
  // 0.25 s after the start, too early, and frame 5 is 0.5 s after it, so framesLater is 2.
  const int start = 3;
  h.load("T", clockScene(R"({"kind": "seconds", "startFrame": 3, "waitMs": )" + std::to_string(c.waitMs) + "}"));
  h.engine().frames(start + c.framesLater + 5);
  const auto resumed = linesStarting(h.world.log, "seconds ");
  ASSERT_EQ(resumed.size(), 1u);
  EXPECT_EQ(resumed[0], "seconds C@" + std::to_string(start + c.framesLater));
}

// A wait of 0 still costs one frame. 1/60 and 0.1 have no exact binary form, so their rows also
// demand that rounding does not delay the resume: 60 frames of 1/60 s must satisfy a wait of 1 s.
INSTANTIATE_TEST_SUITE_P(Waits, WaitForSecondsTiming,
                         ::testing::Values(SecondsCase{0.25, 0, 1}, SecondsCase{0.25, 250, 1},
                                           SecondsCase{0.25, 300, 2}, SecondsCase{0.25, 500, 2},
                                           SecondsCase{0.25, 1000, 4}, SecondsCase{1.0 / 60.0, 1000, 60},
                                           SecondsCase{1.0 / 60.0, 500, 30}, SecondsCase{0.1, 300, 3},
                                           SecondsCase{0.5, 100, 1}),
                         [](const auto& info) {
                           // GoogleTest wants unique names of letters, digits and underscores, so
                           // dt is cut to whole milliseconds: 1/60 gives "dt16ms_wait1000ms".
                           return "dt" + std::to_string(static_cast<int>(info.param.dt * 1000)) + "ms_wait" +
                                  std::to_string(info.param.waitMs) + "ms";
                         });

// A next-frame resume comes after every controller's Update and before
// drawing; an end-of-frame resume comes after drawing, in the same frame.
TEST(RoutineTiming, NextFrameAndEndOfFrameOrder) {
  struct Case {
    const char* kind;
    std::vector<std::string> expected;  // the lines of frames 2..4, in order
  };
  const Case cases[] = {
      {"next", {"update C@2", "render@2", "update C@3", "next C@3", "render@3", "update C@4", "render@4"}},
      {"end",
       {"update C@2", "render@2", "end C@2", "update C@3", "render@3", "end-again C@3", "update C@4", "render@4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EngineHarness h(0.25);
    h.add<Clock>();
    h.load("T", clockScene(std::string(R"({"startFrame": 2, "kind": ")") + c.kind + "\"}"));
    // Drawing leaves its own line in the same log, which turns the order of updates, resumes and
    // drawing into an order of strings.
    h.engine().onRender = [&] { h.world.log.debug("render@" + std::to_string(h.engine().time().frameCount)); };
    h.engine().frames(4);
    std::vector<std::string> got;
    // Drops what was logged before frame 2. Everything after that is kept, so an extra or
    // misplaced line fails the comparison too.
    bool from2 = false;
    for (const auto& l : h.world.log.all()) {
      if (l == "update C@2") from2 = true;
      if (from2) got.emplace_back(l);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(RoutineTiming, StartCoroutineRunsToTheFirstWaitAtOnce) {
  EngineHarness h(0.25);
  h.add<Clock>();
  h.load("T", clockScene("{}"));
  h.engine().frames(2);
  auto* clock = h.engine().findObjectOfType<Clock>();
  ASSERT_NE(clock, nullptr);

  // The id is non-zero because the routine is still waiting when the call returns; NoWait below
  // has nothing left to stop and gives 0. Between frames, frameCount still reads 2.
  const RoutineId id = clock->StartCoroutine(clock->TwoSteps());
  EXPECT_NE(id, 0u);
  EXPECT_EQ(linesStarting(h.world.log, "first "), std::vector<std::string>{"first C@2"});
  EXPECT_TRUE(linesStarting(h.world.log, "second ").empty());
  h.engine().frame();
  EXPECT_EQ(linesStarting(h.world.log, "second "), std::vector<std::string>{"second C@3"});
  EXPECT_EQ(h.engine().scheduler().runningFor(clock), 0u);

  // A routine that never waits finishes inside the call.
  EXPECT_EQ(clock->StartCoroutine(clock->NoWait()), 0u);
  EXPECT_EQ(linesStarting(h.world.log, "whole "), std::vector<std::string>{"whole C@3"});

  // Stopped before its wait is over: the rest never runs.
  const RoutineId stopped = clock->StartCoroutine(clock->AfterSeconds(0.25));
  clock->StopCoroutine(stopped);
  // Three frames are 0.75 s, well past the 0.25 s wait.
  h.engine().frames(3);
  EXPECT_TRUE(linesStarting(h.world.log, "seconds ").empty());
}

// Every way an object stops existing for the frame loop ends its routines at
// once; the routine of an unrelated object keeps going.
TEST(RoutineLifetime, HidingOrDestroyingEndsRoutines) {
  struct Case {
    const char* name;
    std::function<void(Engine&)> act;
    bool otherKeepsTicking;
  };
  const Case cases[] = {
      {"hide the object", [](Engine& e) { e.find("Child")->SetActive(false); }, true},
      {"hide the parent", [](Engine& e) { e.find("Parent")->SetActive(false); }, true},
      {"hide then show again",
       [](Engine& e) {
         // Showing the parent again neither revives the old routine nor runs Start a second time:
         // either would add ticks to Child's two.
         e.find("Parent")->SetActive(false);
         e.find("Parent")->SetActive(true);
       },
       true},
      {"destroy the object", [](Engine& e) { e.destroy(e.find("Child")); }, true},
      {"destroy the parent", [](Engine& e) { e.destroy(e.find("Parent")); }, true},
      {"destroy the controller", [](Engine& e) { e.destroy(e.find("Child")->get<Clock>()); }, true},
      {"load another scene", [](Engine& e) { ASSERT_TRUE(e.loadScene("Empty")); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngineHarness h(0.25);
    h.add<Clock>();
    h.writeScene("Empty", R"({"name": "Empty", "objects": []})");
    h.load("T", R"({"name": "T", "objects": [
      {"name": "Parent", "children": [{"name": "Child", "controllers": [{"class": "Clock", "fields": {"tickForever": true}}]}]},
      {"name": "Other", "controllers": [{"class": "Clock", "fields": {"tickForever": true}}]}]})");
    h.engine().frames(3);
    ASSERT_EQ(linesStarting(h.world.log, "tick Child").size(), 2u);
    ASSERT_EQ(h.engine().scheduler().running(), 2u);

    c.act(h.engine());
    // Counted after the act, so the four frames that follow must add exactly four ticks, or none
    // once the scene is gone.
    const auto otherBefore = linesStarting(h.world.log, "tick Other").size();
    h.engine().frames(4);
    EXPECT_EQ(linesStarting(h.world.log, "tick Child").size(), 2u);
    EXPECT_EQ(linesStarting(h.world.log, "tick Other").size(), otherBefore + (c.otherKeepsTicking ? 4 : 0));
    EXPECT_EQ(h.engine().scheduler().running(), c.otherKeepsTicking ? 1u : 0u);
  }
}

// Hidden or destroyed by another controller's Update: the routine that was
// due later in the same frame does not run any more.
TEST(RoutineLifetime, StoppedWithinTheFrameBeforeItsResume) {
  for (const bool destroyIt : {false, true}) {
    SCOPED_TRACE(destroyIt ? "destroyed" : "hidden");
    EngineHarness h(0.25);
    h.add<Clock>();
    h.add<Saboteur>();
    // In frame 3 the Saboteur's Update acts before the routine's resume, which waits until the
    // Updates are over. The tick of frame 2 is therefore the last, though six frames run.
    h.load("T", std::string(R"({"name": "T", "objects": [
      {"name": "Child", "controllers": [{"class": "Clock", "fields": {"tickForever": true}}]},
      {"name": "Boss", "controllers": [{"class": "Saboteur", "fields": {"target": "Child", "atFrame": 3, "destroyIt": )") +
                    (destroyIt ? "true" : "false") + "}}]}]}");
    h.engine().frames(6);
    EXPECT_EQ(linesStarting(h.world.log, "tick Child"), (std::vector<std::string>{"tick Child@2"}));
    EXPECT_EQ(h.engine().scheduler().running(), 0u);
  }
}

}  // namespace
}  // namespace hd

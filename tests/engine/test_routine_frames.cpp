// Routine frames come from memory the scheduler keeps; a frame may outlive
// its scheduler.
#include <gtest/gtest.h>

#include <optional>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Starts a short routine every frame; each notes where its frame lies.
class Repeater : public ControllerOf<Repeater> {
 public:
  static constexpr const char* kClassName = "Repeater";
  static void Describe(ClassBuilder<Repeater>&) {}
  void Update() override {
    StartCoroutine(Short());
    StartCoroutine(WithValue(static_cast<int>(engine().time().frameCount)));
  }
  // Without parameters: its frame is kept by the scheduler.
  Routine Short() {
    const int here = static_cast<int>(engine().time().frameCount);
    co_await NextFrame{};
    // A frame handed out twice would show another routine's start here.
    ends += here + 1 == static_cast<int>(engine().time().frameCount);
  }
  // With one: plain memory, and its value arrives all the same.
  Routine WithValue(int frame) {
    const int seen = frame;
    co_await NextFrame{};
    valuesKept += seen == frame;
  }
  int ends = 0, valuesKept = 0;
};

EngineHarness& repeaters(EngineHarness& h) {
  h.add<Repeater>();
  h.load("R", R"({"objects": [{"name": "A", "controllers": ["Repeater"]}]})");
  return h;
}

TEST(RoutineFrames, KeptFramesServeOneRoutineAtATime) {
  EngineHarness h;
  repeaters(h).engine().frames(50);
  auto* r = h.engine().find("A")->get<Repeater>();
  ASSERT_NE(r, nullptr);
  // Every routine but the last one started has run to its end, each in its own frame.
  EXPECT_EQ(r->ends, 49);
  EXPECT_EQ(r->valuesKept, 49);
}

TEST(RoutineFrames, ARoutineNeverStartedMayOutliveItsEngine) {
  std::optional<Routine> kept, plain;
  {
    EngineHarness h;
    repeaters(h).engine().frames(3);
    auto* r = h.engine().find("A")->get<Repeater>();
    ASSERT_NE(r, nullptr);
    kept.emplace(r->Short());
    plain.emplace(r->WithValue(0));
  }
  // Their memory goes back to the system (the sanitizer build checks).
  kept.reset();
  plain.reset();
}

}  // namespace
}  // namespace hd

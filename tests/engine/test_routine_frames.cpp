// Routine frames come from memory the scheduler keeps; a frame may outlive
// its scheduler.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Starts a short routine every frame; each notes where its frame lies.
class Repeater : public ControllerOf<Repeater> {
 public:
  static constexpr const char* kClassName = "Repeater";
  static void Describe(ClassBuilder<Repeater>&) {}
  void Update() override { StartCoroutine(Short(static_cast<int>(engine().time().frameCount))); }
  Routine Short(int frame) {
    const int here = frame;
    frames.push_back(&here);
    co_await NextFrame{};
    ends += here == frame;
  }
  std::vector<const void*> frames;
  int ends = 0;
};

TEST(RoutineFrames, ARoutineNeverStartedMayOutliveItsEngine) {
  std::optional<Routine> kept;
  {
    EngineHarness h;
    h.add<Repeater>();
    h.load("R", R"({"objects": [{"name": "A", "controllers": ["Repeater"]}]})");
    h.engine().frames(3);
    auto* r = h.engine().find("A")->get<Repeater>();
    ASSERT_NE(r, nullptr);
    kept.emplace(r->Short(0));
  }
  kept.reset();  // its memory goes back to the system (the sanitizer build checks)
}

}  // namespace
}  // namespace hd

#include "app/window/frame_pacer.h"

#include <gtest/gtest.h>

#include <functional>

namespace hd {
namespace {

constexpr std::uint64_t kStep = 1000;  // one frame, in ticks

// The window's loop on a simulated clock: wakes at wakeAt() (or earlier for
// input), runs the frames due, each taking `cost` ticks.
struct Loop {
  FramePacer pacer{kStep, 4, 30};
  std::uint64_t now = 0;
  long frames = 0, wakes = 0, drawn = 0;
  std::uint64_t cost = 10;
  std::function<bool(long frame)> changes = [](long) { return false; };

  Loop() { pacer.start(0); }
  void wake() {
    ++wakes;
    const int n = pacer.framesDue(now);
    for (int i = 0; i < n; ++i) now += cost;
    frames += n;
    if (n > 0) ++drawn;  // only the last of a run is drawn
    pacer.ran(n, n > 0 && changes(frames), now);
  }
  void runUntil(std::uint64_t end) {
    while (now < end) {
      wake();
      now = std::max(now, pacer.wakeAt());
    }
  }
};

TEST(FramePacer, AStillScreenWakesAQuarterAsOftenAndKeepsTheFrameRate) {
  struct Case {
    const char* what;
    std::function<bool(long)> changes;
    long minWakes, maxWakes;
  } cases[] = {
      {"a picture changing every frame wakes every frame", [](long) { return true; }, 1000, 1001},
      {"a still picture wakes for each 4 frames after the first 30", [](long) { return false; }, 270, 275},
      {"a change each second keeps the half second after it at full rate",
       [last = 0L](long f) mutable {
         const bool changed = f / 60 != last;
         last = f / 60;
         return changed;
       },
       600, 650},
  };
  for (const Case& c : cases) {
    Loop loop;
    loop.changes = c.changes;
    loop.runUntil(1000 * kStep);
    // Game time keeps pace with the clock either way.
    EXPECT_NEAR(loop.frames, 1000, 4) << c.what;
    EXPECT_GE(loop.wakes, c.minWakes) << c.what;
    EXPECT_LE(loop.wakes, c.maxWakes) << c.what;
  }
}

TEST(FramePacer, InputEndsTheStillSpellWithoutLosingTheFramesOwed) {
  Loop loop;
  loop.runUntil(100 * kStep);
  ASSERT_TRUE(loop.pacer.still());
  // Input half-way through the third frame of a still wait: the frames owed
  // so far run at once.
  const long before = loop.frames;
  loop.now = loop.pacer.wakeAt() - kStep / 2;
  loop.pacer.input();
  loop.wake();
  EXPECT_EQ(loop.frames - before, 3);
  EXPECT_FALSE(loop.pacer.still());
  // Then one frame a wake-up again.
  loop.now = loop.pacer.wakeAt();
  loop.wake();
  EXPECT_EQ(loop.frames - before, 4);
  EXPECT_EQ(loop.pacer.wakeAt(), loop.now - loop.cost + kStep);
}

TEST(FramePacer, ALoopRunningLateDoesNotCatchUpInBursts) {
  Loop loop;
  loop.changes = [](long) { return true; };
  loop.cost = 3 * kStep;  // every frame takes three frames' time
  loop.runUntil(300 * kStep);
  EXPECT_EQ(loop.frames, loop.wakes);
  EXPECT_NEAR(loop.frames, 100, 1);
  EXPECT_EQ(loop.pacer.framesDue(loop.pacer.wakeAt()), 1);
  // Nothing is due before its time.
  EXPECT_EQ(loop.pacer.framesDue(loop.pacer.wakeAt() - 1), 0);
}

}  // namespace
}  // namespace hd

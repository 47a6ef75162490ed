// How the catch zone and fish marker sizes play: a tracking player wins,
// a player who never reels or always reels does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

#include "support/trip.h"

namespace hd::testing {
namespace {

struct Tally {
  int landed = 0, failed = 0, running = 0;
  double landedSeconds = 0;
};

Tally play(Trip::Hand hand, int grade, int fights) {
  Tally t;
  for (int i = 0; i < fights; ++i) {
    GameOptions o;
    o.seed = static_cast<std::uint64_t>(100 + i);
    Trip trip({}, o);
    trip.start();
    // Hold lengths across the bar: distances 5..10 m.
    const int hold = 30 + (i * 7) % 60;
    if (!trip.castAndStrike(hold)) {
      ADD_FAILURE() << "no strike";
      continue;
    }
    trip.world().HookClick.xx = grade;
    double took = 0;
    switch (trip.fight(hand, 60, &took)) {
      case Trip::Outcome::Landed:
        ++t.landed;
        t.landedSeconds += took;
        break;
      case Trip::Outcome::Failed:
        ++t.failed;
        break;
      case Trip::Outcome::Running:
        ++t.running;
        break;
    }
  }
  return t;
}

// A player who reacts to where the fish marker was `frames` frames ago.
Trip::Hand slowHand(int frames) {
  auto seen = std::make_shared<std::deque<float>>();
  return [seen, frames](const World& w) {
    seen->push_back(w.SpinClick.fishTime);
    if (static_cast<int>(seen->size()) <= frames) return false;
    const float fish = seen->front();
    seen->pop_front();
    return fish > w.SpinClick.hookTime;
  };
}

TEST(FightBalance, TrackingHandLandsAndPassiveHandsLose) {
  constexpr int kFights = 12;
  for (int grade = 0; grade <= 7; ++grade) {
    SCOPED_TRACE(grade);
    const Tally track = play(trackingHand, grade, kFights);
    const Tally idle = play(idleHand, grade, kFights);
    const Tally mash = play(mashingHand, grade, kFights);
    // A quarter of a second late, as a person is.
    const Tally slow = play(slowHand(15), grade, kFights);
    std::printf("grade %d: tracking %d/%d landed (%.1f s avg), 0.25 s late %d (%.1f s avg), idle %d, always %d\n",
                grade, track.landed, kFights, track.landed ? track.landedSeconds / track.landed : 0.0, slow.landed,
                slow.landed ? slow.landedSeconds / slow.landed : 0.0, idle.landed, mash.landed);
    EXPECT_EQ(track.running + idle.running + mash.running + slow.running, 0) << "every fight ends";
    EXPECT_EQ(track.landed, kFights);
    EXPECT_GE(slow.landed, kFights * 3 / 4);
    EXPECT_GT(slow.landedSeconds / std::max(slow.landed, 1), 1.3 * track.landedSeconds / kFights)
        << "being late costs time";
    EXPECT_EQ(idle.landed, 0);
    EXPECT_EQ(mash.landed, 0);
  }
}

}  // namespace
}  // namespace hd::testing

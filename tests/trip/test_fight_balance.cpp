// How the catch zone and fish marker sizes play: a tracking player wins,
// a player who never reels or always reels does not, and the simulated
// players of the fight table meet the goals the sizes were chosen for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

#include "support/fight_sim.h"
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
    EXPECT_GT(slow.landedSeconds / std::max(slow.landed, 1), 1.1 * track.landedSeconds / kFights)
        << "being late costs time";
    EXPECT_EQ(idle.landed, 0);
    EXPECT_EQ(mash.landed, 0);
  }
}

// The fight table in small: a few seeded fights per cell (the full table is
// bench/fight_table). Players are those of the table, by their place in it.
TEST(FightBalance, TheTablesPlayersMeetTheGoals) {
  using namespace fightsim;
  constexpr int kFights = 20;
  const SimPlayer &quick = kPlayers[0], &person = kPlayers[1], &slow = kPlayers[2], &holder = kPlayers[4];
  for (int ground = 0; ground < 2; ++ground) {
    SCOPED_TRACE(ground == 0 ? "near ground" : "far ground");
    Cell personAll, slowAll;
    double hardest = 1;
    for (int grade = 0; grade < gradesOn(ground); ++grade) {
      SCOPED_TRACE(::testing::Message() << "grade " << grade);
      const Cell q = playCell(quick, ground, grade, kFights);
      const Cell p = playCell(person, ground, grade, kFights);
      const Cell s = playCell(slow, ground, grade, kFights);
      const Cell h = playCell(holder, ground, grade, kFights);
      ASSERT_EQ(p.fights, kFights) << "the trip scene did not load";
      EXPECT_EQ(q.unfinished + p.unfinished + s.unfinished + h.unfinished, 0) << "every fight ends";
      EXPECT_GE(q.landed, p.landed) << "a quicker thumb lands no fewer";
      EXPECT_LT(q.median(), p.median()) << "and lands faster";
      EXPECT_LE(h.share(), 0.10) << "holding Reel all along is no way to fish";
      hardest = std::min(hardest, p.share());
      personAll.fights += p.fights;
      personAll.landed += p.landed;
      personAll.landedSeconds.insert(personAll.landedSeconds.end(), p.landedSeconds.begin(), p.landedSeconds.end());
      slowAll.fights += s.fights;
      slowAll.landed += s.landed;
    }
    EXPECT_GE(personAll.median(), 10) << "a fight is more than a reflex";
    EXPECT_LE(personAll.median(), 25) << "and not a chore";
    if (ground == 0) {
      EXPECT_GE(personAll.share(), 0.80) << "a person's reaction lands the near ground's fights";
      EXPECT_GE(slowAll.share(), 0.50) << "a slow reaction lands half of them";
    } else {
      EXPECT_GE(hardest, 0.50) << "the far ground's hardest grade is won half of the time";
    }
  }
}

}  // namespace
}  // namespace hd::testing

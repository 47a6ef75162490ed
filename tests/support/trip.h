#pragma once
// A trip in the real trip scene, driven through its buttons, plus the
// scripted players the fight tests use.
#include <functional>

#include "support/game_harness.h"
#include "trip/game_controller.h"

namespace hd::testing {

struct Gear {
  int ground = 0;
  int rod = 0;
  int bait = 0;
  int tank = 0;
  // The first trip opens with the help card, which takes every tap until dismissed.
  bool firstTrip = false;
};

class Trip : public GameHarness {
 public:
  explicit Trip(Gear gear = {}, GameOptions options = {}) : GameHarness(std::move(options)) {
    World& w = world();
    w.DataSave.PlayGameRange = gear.ground;
    w.DataSave.RodChange = gear.rod;
    w.DataSave.BaitChange = gear.bait;
    w.DataSave.TankChange = gear.tank;
    if (!gear.firstTrip) w.prefs.setInt("FirstGame", 1);
  }
  // Loads the trip scene and runs its first frame.
  Trip& start() {
    enterScene("Game");
    return *this;
  }

  bool runUntilStage(int stage, double seconds) {
    return runUntil([&] { return world().GameController.ChangeRodButton == stage; }, seconds);
  }

  // Holds the cast button for `frames` frames and lets go.
  void cast(int frames);
  // From the idle angler to a struck fish at the start of the fight.
  bool castAndStrike(int holdFrames);

  // A scripted reel hand: asked every frame whether the reel is to be held.
  using Hand = std::function<bool(const World&)>;
  enum class Outcome { Landed, Failed, Running };
  Outcome fight(const Hand& hand, double seconds, double* took = nullptr);
};

// Holds the reel whenever the fish marker is above the player's marker.
inline bool trackingHand(const World& w) { return w.SpinClick.fishTime > w.SpinClick.hookTime; }
inline bool idleHand(const World&) { return false; }
inline bool mashingHand(const World&) { return true; }

}  // namespace hd::testing

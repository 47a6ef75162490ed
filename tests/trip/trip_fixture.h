#pragma once
// A trip in the real trip scene, driven through its buttons, plus the
// scripted players the fight tests and the benchmark use.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/core/game.h"
#include "engine/engine.h"
#include "state/world.h"
#include "trip/game_controller.h"

namespace hd::trip_test {

struct Gear {
  int ground = 0;
  int rod = 0;
  int bait = 0;
  int tank = 0;
  // The first trip opens with the help card, which takes every tap until dismissed.
  bool firstTrip = false;
};

class Trip {
 public:
  explicit Trip(Gear gear = {}, GameOptions options = {}) : game_(options) {
    World& w = game_.world();
    w.DataSave.PlayGameRange = gear.ground;
    w.DataSave.RodChange = gear.rod;
    w.DataSave.BaitChange = gear.bait;
    w.DataSave.TankChange = gear.tank;
    if (!gear.firstTrip) w.prefs.setInt("FirstGame", 1);
  }
  // Loads the trip scene and runs its first frame.
  Trip& start() {
    engine().loadScene("Game");
    engine().frame();
    return *this;
  }

  Game& game() { return game_; }
  Engine& engine() { return game_.engine(); }
  World& world() { return game_.world(); }
  GameObject& object(std::string_view name) {
    GameObject* o = engine().find(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  GameController& controller() { return *engine().findObjectOfType<GameController>(); }
  float frameDt() { return static_cast<float>(engine().config().frameDt); }

  // Frames until `done` holds (checked before each frame); false on time-out.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    const long maxFrames = static_cast<long>(seconds / engine().config().frameDt) + 1;
    for (long i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine().frame();
    }
    return done();
  }
  bool runUntilStage(int stage, double seconds) {
    return runUntil([&] { return world().GameController.ChangeRodButton == stage; }, seconds);
  }

  // Holds the cast button for `frames` frames and lets go.
  void cast(int frames) {
    engine().pointerDownOn(object("CastButton"));
    engine().frames(frames);
    engine().pointerUpOn(object("CastButton"), false);
    engine().frame();
  }
  // From the idle angler to a struck fish at the start of the fight.
  bool castAndStrike(int holdFrames) {
    cast(holdFrames);
    if (!runUntilStage(1, 3)) return false;
    if (!runUntil([&] { return world().HookClick.FishOn == 1; }, 10)) return false;
    engine().press(object("HookButton"));
    return runUntilStage(2, 1);
  }

  // A scripted reel hand: asked every frame whether the reel is to be held.
  using Hand = std::function<bool(const World&)>;
  enum class Outcome { Landed, Failed, Running };
  Outcome fight(const Hand& hand, double seconds, double* took = nullptr) {
    GameObject& reel = object("ReelButton");
    bool held = false;
    const long maxFrames = static_cast<long>(seconds / engine().config().frameDt);
    for (long i = 0; i < maxFrames; ++i) {
      const int stage = world().GameController.ChangeRodButton;
      if (stage == 3 || world().Player.PlayerMovement == 7) {
        if (took) *took = static_cast<double>(i) * engine().config().frameDt;
        if (held) engine().pointerUpOn(reel, false);
        return stage == 3 ? Outcome::Landed : Outcome::Failed;
      }
      const bool want = hand(world());
      if (want != held && reel.activeInHierarchy()) {
        if (want)
          engine().pointerDownOn(reel);
        else
          engine().pointerUpOn(reel, false);
        held = want;
      }
      engine().frame();
    }
    return Outcome::Running;
  }

 private:
  Game game_;
};

// Holds the reel whenever the fish marker is above the player's marker.
inline bool trackingHand(const World& w) { return w.SpinClick.fishTime > w.SpinClick.hookTime; }
inline bool idleHand(const World&) { return false; }
inline bool mashingHand(const World&) { return true; }

}  // namespace hd::trip_test

#pragma once
// A fight set up as the strike sets it up, for tests and the fight table
// that start one without a cast: the reel controls take over on the next frame.
#include "state/trip_states.h"
#include "state/world.h"

namespace hd::testing {

inline void prepareFight(World& w, int grade, float meter) {
  w.HookClick.xx = grade;
  w.SpinClick.Meter = meter;
  w.SpinClick.timeAmount = 0;
  w.SpinClick.currentTime = 0;
  w.SpinClick.hookTime = 1;
  w.SpinClick.PointerDown = false;
  w.SpinClick.lineTime = 1;
  w.Player.PlayerMovement = kAnglerStrike;
  w.GameController.ChangeRodButton = kRodReel;
}

}  // namespace hd::testing

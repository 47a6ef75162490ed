#pragma once
// Names for the trip's stored state codes. The fields stay plain integers
// (scene files, the console and the store speak them); code compares names.

namespace hd {

// GameController.ChangeRodButton: which control group the trip shows.
enum RodStage : int {
  kRodCast = 0,      // the cast controls
  kRodHook = 1,      // the hook button: the bait is in the water
  kRodReel = 2,      // the reel controls: a fish is on
  kRodDecision = 3,  // the catch card: keep, release or trash
  kRodNone = 4,      // nothing shown while the angler shows a failure
};

// Player.PlayerMovement: what the angler is doing.
enum AnglerState : int {
  kAnglerIdle = 0,
  kAnglerCharging = 1,  // cast button held
  kAnglerCastOut = 2,   // bait thrown, waiting for a bite
  kAnglerStrike = 3,
  kAnglerReeling = 4,   // in the fight, reel button up
  kAnglerReelHeld = 5,  // in the fight, reel button down
  kAnglerLanded = 6,
  kAnglerFailed = 7,  // missed bite, escape or broken line; back to idle after a second
};

// HookClick.CheckHook: where the bite at the float stands.
enum BiteCheck : int {
  kBiteShowing = 0,  // a fish tugs: it can be struck now
  kBiteStruck = 1,
  kNoBite = 2,
};

}  // namespace hd

/*
 * Plays a trip through pointer input and follows it by the numbers the game keeps in World.
 * castAndStrike brings the trip to stage 2, where fight takes over until the stage becomes 3 or
 * the player's movement becomes 7.
 */
#include "support/trip.h"

namespace hd::testing {

void Trip::cast(int frames) {
  GameObject& button = object("CastButton");
  engine().pointerDownOn(button);
  engine().frames(frames);
  engine().pointerUpOn(button, false);
  // One more frame lets the game run once after the release.
  engine().frame();
}

bool Trip::castAndStrike(int holdFrames) {
  cast(holdFrames);
  if (!runUntilStage(1, 3)) return false;
  // The hook button is pressed only once FishOn is 1. If the press has no effect, the wait for
  // stage 2 runs out and the result is false.
  if (!runUntil([&] { return world().HookClick.FishOn == 1; }, 10)) return false;
  engine().press(object("HookButton"));
  return runUntilStage(2, 1);
}

Trip::Outcome Trip::fight(const Hand& hand, double seconds, double* took) {
  GameObject& reel = object("ReelButton");
  bool held = false;
  const long maxFrames = static_cast<long>(seconds / engine().config().frameDt);
  for (long i = 0; i < maxFrames; ++i) {
    // The ending is checked before the hand is asked, so `took` counts only frames already run: 90
    // frames at 1/60 s give 1.5. It is left untouched when the time runs out.
    const int stage = world().GameController.ChangeRodButton;
    if (stage == 3 || world().Player.PlayerMovement == 7) {
      if (took) *took = static_cast<double>(i) * engine().config().frameDt;
      if (held) engine().pointerUpOn(reel, false);
      return stage == 3 ? Outcome::Landed : Outcome::Failed;
    }
    const bool want = hand(world());
    // Pointer events are sent only on a change. While the reel is hidden `held` keeps its value,
    // so the change is tried again on later frames.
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

}  // namespace hd::testing

#pragma once
// What can be on the line: the catch kinds (every fish of the fish table and
// the trash), their weights and the per-species record fields.
#include <optional>
#include <string_view>

#include "state/fish_records.h"
#include "state/trip_states.h"
#include "state/world.h"

namespace hd {

// The trash kinds fill the catch kinds the fish leave free.
constexpr int kTrashKinds = 5;
constexpr int kCatchKinds = kFishCount + kTrashKinds;

struct CatchKind {
  std::string_view name;
  int species;    // fish number, 0 for trash
  int starGrade;  // bite grade that earns the star name, -1 for trash
  int scoreFactor;
  std::string_view art;  // its picture and name in words in the art table
};

// Indexed by SpinClick.x.
const CatchKind& catchKind(int x);
inline bool validCatchKind(int x) { return x >= 0 && x < kCatchKinds; }
inline bool isTrashKind(int x) { return validCatchKind(x) && catchKind(x).species == 0; }
inline bool isFishKind(int x) { return validCatchKind(x) && catchKind(x).species != 0; }
// The deep fish, which only the hardest bites draw: the kinds after the last
// trash kind, first to last.
int firstDeepKind();

// The weight range of a fish kind at a bite grade with rod 0 or 1; nullopt for
// trash, an unknown kind, a grade outside 0..7 or an unknown rod.
std::optional<WeightRange> weightRange(int x, int grade, int rod);

// A fish is tugging at the bait at the float (the strike window). CheckHook
// alone reads 0 before the first bite of a process too.
inline bool BiteShowing(const World& w) {
  return w.HookClick.CheckHook == kBiteShowing && w.HookClick.FishOn == 1 &&
         w.GameController.ChangeRodButton == kRodHook;
}

// Why a cast failed, as Player.FailCause holds it.
enum FailCause : int { kNoFailure = 0, kMissedBite = 1, kGotAway = 2, kLineBroke = 3 };
// The player-facing message for a failure cause; empty for none.
std::string_view failureText(int cause);
// The rod back to casting with the angler in `angler` (idle after a decision,
// failed after a lost fish) and the cast's hold let go.
inline void backToCasting(World& w, int angler) {
  w.GameController.ChangeRodButton = kRodCast;
  w.Player.PlayerMovement = angler;
  w.LongClickButton.EffectNumber = 0;
  w.LongClickButton.LongBar = 0;
  w.LongClickButton.Spawn = 0;
}
// Records one failure: a repeat while the angler is still in the failure state is
// the same failure (the fight keeps stepping until its controls hide).
inline void noteFailure(World& w, int cause) {
  if (w.Player.PlayerMovement == kAnglerFailed) return;
  w.Player.FailCause = cause;
  AddTo(w.Player.Failures, 1);
}
// A cast lost (`cause`): the failure noted, the angler failed, the hook clear.
inline void failCast(World& w, int cause) {
  noteFailure(w, cause);
  backToCasting(w, kAnglerFailed);
  w.HookClick.FishOn = 0;
  w.HookClick.FishTimeHook = 1;
  w.HookClick.aa = 0;
  w.HookClick.CheckHook = kNoBite;
}

}  // namespace hd

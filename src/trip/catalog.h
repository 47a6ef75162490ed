#pragma once
// What can be on the line: the twelve catch kinds, the angler's weight table
// and the per-species record fields.
#include <optional>
#include <string_view>

#include "state/fish_records.h"
#include "state/trip_states.h"
#include "state/world.h"

namespace hd {

constexpr int kCatchKinds = 12;
constexpr int kSpecies = kFishCount;

struct CatchKind {
  std::string_view name;
  int species;    // 1..7, 0 for trash
  int starGrade;  // bite grade that earns the star name, -1 for trash
  int scoreFactor;
  std::string_view art;  // its picture and name in words in the art table
};

// Indexed by SpinClick.x.
const CatchKind& catchKind(int x);
inline bool validCatchKind(int x) { return x >= 0 && x < kCatchKinds; }
inline bool isTrashKind(int x) { return x >= 5 && x <= 9; }
inline bool isFishKind(int x) { return validCatchKind(x) && !isTrashKind(x); }

struct WeightRange {
  int lo, hi;  // grams, hi excluded
  bool star;   // record level 2
};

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
// Records one failure: a repeat while the angler is still in the failure state is
// the same failure (the fight keeps stepping until its controls hide).
inline void noteFailure(World& w, int cause) {
  if (w.Player.PlayerMovement == kAnglerFailed) return;
  w.Player.FailCause = cause;
  AddTo(w.Player.Failures, 1);
}

}  // namespace hd

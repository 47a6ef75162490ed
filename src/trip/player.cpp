/*
 * Poses the angler from the shared movement state and weighs what reaches the angler. Update turns
 * the state and the skew into animation flags; it also holds the rod stage at none during a
 * failure and at cast when no pose matches. DescribeCatch runs when an object tagged Fish enters
 * the trigger, and it sets FishWeighed, which CatchDecidable needs before a decision can be made.
 */
#include "trip/player.h"

#include <array>
#include <optional>
#include <string_view>

#include "state/store_keys.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"

namespace hd {

namespace {

// The angler's animation flags and, per state row, which are switched on and off.
enum Flag : unsigned {
  Hold = 1u << 0,
  Pitch = 1u << 1,
  Hook = 1u << 2,
  IdleSpin = 1u << 3,
  IdleSpining = 1u << 4,
  BackSpin = 1u << 5,
  BackSpining = 1u << 6,
  FolowSpin = 1u << 7,
  FolowSpining = 1u << 8,
  GetFish = 1u << 9,
  Broken = 1u << 10,
  // Covers the eleven bits above, 0 to 10; a new flag needs a larger shift here and a name in
  // kFlagNames.
  AllFlags = (1u << 11) - 1,
};
// The order must follow Flag, because bit i is written under entry i: GetFish is bit 9 and entry
// 9.
constexpr std::array<std::string_view, 11> kFlagNames{"Hold",         "Pitch",    "Hook",        "IdleSpin",
                                                      "IdleSpining",  "BackSpin", "BackSpining", "FolowSpin",
                                                      "FolowSpining", "GetFish",  "Broken"};

// A flag in neither set keeps its value: charging switches Hold on and Broken off and leaves the
// other nine alone.
struct Pose {
  unsigned on, off;
};
constexpr unsigned kSpins = IdleSpin | IdleSpining | BackSpin | BackSpining | FolowSpin | FolowSpining;

// nullopt-like marker for the idle row, which also holds the rod stage.
std::optional<Pose> poseFor(int state, int skew) {
  switch (state) {
    case kAnglerCharging:
      return Pose{Hold, Broken};
    case kAnglerCastOut:
      return Pose{Hold | Pitch, 0};
    case kAnglerStrike:
      return Pose{Hook, Hold | Pitch};
    case kAnglerReeling:
      if (skew == 0) return Pose{IdleSpin, Hold | Pitch | Hook | (kSpins & ~IdleSpin)};
      if (skew == 1) return Pose{BackSpin, Hold | Pitch | Hook | IdleSpin | BackSpining | FolowSpin | FolowSpining};
      break;
    case kAnglerReelHeld:
      if (skew == 0) return Pose{IdleSpining, Hold | Pitch | Hook | (kSpins & ~IdleSpining)};
      if (skew == 1) return Pose{BackSpining, Hold | Pitch | Hook | (kSpins & ~BackSpining)};
      break;
    case kAnglerLanded:
      return Pose{GetFish, Hold | Pitch | Hook | kSpins};
    case kAnglerFailed:
      return Pose{Broken, AllFlags & ~Broken};
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

std::span<const std::string_view> Player::flagNames() { return kFlagNames; }

void Player::Describe(ClassBuilder<Player>& b) { HD_FIELDS(b, Player, animator, PlayerCheckText, PlayerSkewText) }

void Player::Start() {
  animator = &gameObject();
  World& w = world();
  w.Player.PlayerSkewBack = 0;
  w.Player.PlayerMovement = kAnglerIdle;
  w.Player.FishScore = 0;
  // Until something is weighed on this trip, no decision can act.
  w.Player.FishWeighed = 0;
  w.Player.FishNewRecord = 0;
}

Routine Player::BackToIdle() {
  co_await WaitForSeconds{1.0};
  world().Player.PlayerMovement = kAnglerIdle;
}

void Player::Update() {
  World& w = world();
  const int state = w.Player.PlayerMovement;
  text_.at(PlayerCheckText, checkShown_, TextOut::keyOf(state)).add("Anim : ").add(state).done();
  text_.at(PlayerSkewText, skewShown_, TextOut::keyOf(w.Player.PlayerSkewBack))
      .add("Skew : ")
      .add(w.Player.PlayerSkewBack)
      .done();
  // Leaving the failed state re-arms the latch, so the next failure starts its own timer.
  if (state != kAnglerFailed) failing_ = false;
  auto pose = [&](Pose p) { flags_.apply(animator, p.on, p.off); };
  if (auto p = poseFor(state, w.Player.PlayerSkewBack)) {
    pose(*p);
    if (state == kAnglerFailed) {
      w.GameController.ChangeRodButton = kRodNone;
      if (!failing_) {
        failing_ = true;
        // The state stays failed for many frames, but the return to idle is started once. An older
        // timer is stopped so that it cannot cut this failure short.
        if (idleRoutine_) StopCoroutine(idleRoutine_);
        idleRoutine_ = StartCoroutine(BackToIdle());
      }
    }
    return;
  }
  // Idle (or a state it does not know): hold the rod stage at "ready to cast".
  w.GameController.ChangeRodButton = kRodCast;
  pose(Pose{0, AllFlags});
}

void Player::OnTriggerEnter2D(GameObject& other) {
  if (other.tag == "Fish") DescribeCatch();
}

// Fills in the shared catch values that the card and the decisions read. Trash and a catch without
// a weight range leave early with weight and score 0, so neither touches the fish records.
void Player::DescribeCatch() {
  World& w = world();
  const int x = w.SpinClick.x;
  // Whatever reached the angler is this cast's catch: the decision waits for this moment.
  w.Player.FishWeighed = 1;
  w.Player.FishNewRecord = 0;
  if (isTrashKind(x)) {
    w.Player.FishName = x;
    w.Player.FishWeight = 0;
    w.Player.FishScore = 0;
    return;
  }
  const auto range = weightRange(x, w.HookClick.xx, w.DataSave.RodChange);
  if (!range) {
    // Nothing to weigh: never let the previous fish stand in for it.
    w.Player.FishWeight = 0;
    w.Player.FishScore = 0;
    return;
  }
  const CatchKind& kind = catchKind(x);
  w.Player.FishName = kind.species - 1;
  const int weight = w.random.range(range->lo, range->hi);
  w.Player.GetTypefish = weight;
  // The integer division drops the last digit before the factor is applied: a weight of 1259 with
  // factor 2 scores 125 * 2 = 250, and a weight below 10 scores 0.
  w.Player.FishScore = (weight / 10) * kind.scoreFactor;
  w.Player.FishWeight = weight;
  // The level only rises: a star catch stores 2, and a plain catch of the same species later
  // leaves it there.
  const int level = range->star ? 2 : 1;
  if (fishLevel(w, kind.species) < level) {
    fishLevel(w, kind.species) = level;
    storeWrite(w, fishLevelKey(kind.species));
  }
  // Only a heavier fish is a record; an equal weight neither sets the flag nor writes to the
  // store.
  if (fishWeight(w, kind.species) < weight) {
    w.Player.FishNewRecord = 1;
    fishWeight(w, kind.species) = weight;
    storeWrite(w, fishWeightKey(kind.species));
  }
}

}  // namespace hd

/*
 * Runs the trip scene. Start clears the tank and the trip score, reads the stored values and picks
 * the pictures for ground, gear and season; Update then rebuilds labels, controls and the catch
 * card from the shared world state. Keep, Release and Trash act only while CatchDecidable holds,
 * and decisionReset closes that condition, so one weighed catch gets one decision. Keep fills the
 * next tank slot. The trip ends through BackEndgame, which is asked for by a full tank, by the
 * tenth fish on ground 0 or by the trip clock.
 */
#include "trip/game_controller.h"

#include <cstdio>

#include "engine/engine.h"
#include "home/flow.h"
#include "state/store_keys.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"

namespace hd {

namespace {

// An index at or past the group's size matches no entry, so the whole group is hidden.
void showOnly(const ObjectList& group, std::size_t index) {
  for (std::size_t i = 0; i < group.size(); ++i) SetActive(group[i], i == index);
}

}  // namespace

void GameController::Describe(ClassBuilder<GameController>& b) {
  HD_FIELDS(b, GameController, PlayerTotolTank)
#define HD_SLOT_REG(n) b.field("Fish" #n, &GameController::Fish##n);
  HD_TANK_SLOTS(HD_SLOT_REG)
#undef HD_SLOT_REG
  HD_FIELDS(b, GameController, FishWeight, FishShowWeight, FirstGame, Backhome, CatFishing, FirstGameUI, IconFish1,
            Newrecord, Star, HoldRod, HookRod, FishingRod, NoneRod, KeepButton, ReleaseButton, TrashButton,
            ChangeLureButton, CantChangeLure, GoHomeButton, FishIcon, Rod, Tank, Engine, SeasonIcon, RangeBoatIcon,
            TypefishText, FishText, PlayerTotolTankText, PlayerTankText, SumScoreFishText)
#define HD_SLOT_LABEL_REG(n) b.field("Fish" #n "Text", &GameController::Fish##n##Text);
  HD_TANK_SLOTS(HD_SLOT_LABEL_REG)
#undef HD_SLOT_LABEL_REG
  HD_FIELDS(b, GameController, xfishText, typeText, weightText, PerfectText, GetfishText, EndofdayText, FishNumber1Text,
            FoodText, XxText, XText)
  HD_OPS(b, GameController, FirstGameOk, ResetAllFish, Keep, Release, Trash, BackEndgame)
}

// A number outside 1..20 falls back to slot 1 instead of reading past the table, so callers must
// check the range themselves if slot 1 is not to be touched.
int& GameController::slot(int n) {
  static constexpr int GameController::*kSlotFields[kSlots] = {
#define HD_SLOT_PTR(n) &GameController::Fish##n,
      HD_TANK_SLOTS(HD_SLOT_PTR)
#undef HD_SLOT_PTR
  };
  return this->*kSlotFields[n >= 1 && n <= kSlots ? n - 1 : 0];
}

void GameController::Start() {
  World& w = world();
  w.saves.track(w, tripSaveSet(), *this);
  ResetAllFish();
  storeRead(w, "Food");
  storeRead(w, "FishNumber1");
  storeRead(w, "FirstGame", this);
  storeRead(w, "FishCaught");
  // Latched here because FirstGameOk later sets FirstGame to 1; firstTrip() must keep its answer
  // after the help is closed.
  firstTrip_ = FirstGame != 1;
  SetActive(FirstGameUI, firstTrip_);

  w.GameController.FishNumber1 = 0;
  backToCasting(w, kAnglerIdle);
  w.GameController.PlayerTank = 0;
  // Every trip starts from a score of 0; the stored value is read only to keep the read order.
  storeRead(w, "SumScoreFish");
  w.GameController.SumScoreFish = 0;
  // The trip writes these whole with every decision: read what they hold.
  storeReadAll(w, keys::kTripExtraReads);
  w.prefs.setInt(keys::kTripOpen, 1);

  const int ground = w.DataSave.PlayGameRange;
  // Any other ground leaves the boat icons as the scene set them.
  if (ground == 0 || ground == 1) showOnly(RangeBoatIcon, static_cast<std::size_t>(ground));

  const DataSaveRecord& d = w.DataSave;
  const bool diving = d.Survey1 == 1 || d.Survey2 == 1 || d.Survey3 == 1 || d.Survey4 == 1;
  // The cat is away while it is out on a survey.
  SetActive(CatFishing, !diving);

  showOnly(Rod, d.RodChange == 1 ? 1 : 0);
  const bool bigTank = d.TankChange == 1;
  showOnly(Tank, bigTank ? 1 : 0);
  // Update ends the trip when PlayerTank equals this number. The larger size matches kSlots, so
  // each counted place has a slot.
  PlayerTotolTank = bigTank ? 20 : 10;
  SetText(PlayerTotolTankText, bigTank ? "20" : "10");
  showOnly(Engine, d.EngineChange == 1 ? 1 : 0);
  const int season = w.HomeController.Season;
  // Seasons count from 1 and the icons from 0: season 3 shows SeasonIcon[2]. A season outside 1..3
  // changes nothing.
  if (season >= 1 && season <= 3) showOnly(SeasonIcon, static_cast<std::size_t>(season - 1));
}

void GameController::Update() {
  World& w = world();
  refreshLabels();
  // The count stays equal to the capacity on later frames too, so fullTankEnded_ limits this to
  // one request. On ground 1 with the ten-place tank, the tenth fish ends the trip here.
  if (w.GameController.PlayerTank == PlayerTotolTank && !fullTankEnded_) {
    fullTankEnded_ = true;
    // The tenth kept fish of the near ground may already have ended the trip.
    if (endRequests_ == 0) BackEndgame();
  }
  showRodStage();
  const bool busy = w.Player.PlayerMovement != kAnglerIdle;
  // A lure button that the scene wires to nothing is not offered at all.
  const bool lure = ChangeLureButton && ChangeLureButton->button && !ChangeLureButton->button->onClick.empty();
  SetActive(ChangeLureButton, lure && !busy);
  SetActive(GoHomeButton, !busy);
  // Stands in for the lure button while the angler is busy; when no lure change is wired, neither
  // is shown.
  SetActive(CantChangeLure, lure && busy);
  showCatchCard();
}

// The slow half of showInt: it records the value first, so the following frames skip the label
// until the number changes.
void GameController::writeInt(std::size_t i, GameObject* label, std::string_view prefix, int v) {
  shown_[i] = v;
  text_.at(label).add(prefix).add(v).done();
}

// Each call takes the next index into shown_, so the order must be the same every frame. The 9
// calls before the slots, the 20 slots and the 3 after them fill its 32 entries exactly; a new
// read-out needs a larger array. shownValid_ is set last, so that the first pass also writes
// values that are 0.
void GameController::refreshLabels() {
  World& w = world();
  std::size_t i = 0;
  showInt(i++, xfishText, "Random ปลา : ", w.SpinClick.x);
  showInt(i++, typeText, "type : ", w.Player.FishName);
  showInt(i++, weightText, "Weight : ", w.Player.FishWeight);
  showInt(i++, PerfectText, "Perfect : ", w.LongClickButton.EffectNumber);
  showInt(i++, GetfishText, "Case : ", w.Player.GetTypefish);
  showInt(i++, EndofdayText, "", w.HomeController.Endofday);
  showInt(i++, FishNumber1Text, "", w.DataSave.FishNumber1);
  showInt(i++, FoodText, "", w.HomeController.Food);
  showInt(i++, PlayerTankText, "", w.GameController.PlayerTank);
  // Spelt out slot by slot: a frame where no slot changed reads twenty numbers.
#define HD_SHOW_SLOT(n) showInt(i++, Fish##n##Text, "", Fish##n);
  HD_TANK_SLOTS(HD_SHOW_SLOT)
#undef HD_SHOW_SLOT
  showInt(i++, XxText, "xx : ", w.HookClick.xx);
  showInt(i++, XText, "x : ", w.SpinClick.x);
  showInt(i++, SumScoreFishText, "", w.GameController.SumScoreFish);
  shownValid_ = true;
}

void GameController::showRodStage() {
  const World& w = world();
  const int stage = w.GameController.ChangeRodButton;
  // A failure sets the stage to cast a frame before the angler holds it at none:
  // the failing angler keeps the cast controls away meanwhile.
  const bool failing = w.Player.PlayerMovement == kAnglerFailed;
  // The cast controls are the default: they show for a stage that is none of those named here.
  SetActive(HoldRod, stage != kRodHook && stage != kRodReel && stage != kRodDecision && stage != kRodNone && !failing);
  SetActive(HookRod, stage == kRodHook);
  SetActive(FishingRod, stage == kRodReel);
  SetActive(NoneRod, stage == kRodDecision);
  if (stage == kRodDecision) {
    const bool fish = !isTrashKind(w.SpinClick.x);
    SetActive(KeepButton, fish);
    SetActive(ReleaseButton, fish);
    SetActive(TrashButton, !fish);
    const bool ready = CatchDecidable(w);
    // The buttons appear with the decision stage but cannot be pressed until the catch has been
    // weighed, the same test the decisions make themselves.
    for (GameObject* b : {KeepButton, ReleaseButton, TrashButton}) SetInteractable(b, ready);
  }
}

// Collects what the card depends on into a CardShown and dresses the card only when that differs
// from the last one. Weight and record stay 0 until the weighing, so the previous fish's numbers
// never reach the comparison. An invalid kind leaves the card as it is.
void GameController::showCatchCard() {
  World& w = world();
  const int x = w.SpinClick.x;
  if (!validCatchKind(x)) return;
  const CatchKind& kind = catchKind(x);
  const bool trash = isTrashKind(x);
  const bool weighed = !trash && w.Player.FishWeighed == 1;
  if (weighed) {
    FishWeight = w.Player.FishWeight;
    // Grams to kilograms: 1250 becomes 1.25 and is shown with two decimals.
    FishShowWeight = static_cast<float>(FishWeight) / 1000.0f;
  }
  CardShown now;
  now.x = x;
  if (!trash) {
    now.star = w.HookClick.xx == kind.starGrade;
    now.weighed = weighed;
  }
  if (weighed) {
    now.weight = FishWeight;
    now.record = w.Player.FishNewRecord == 1;
  }
  if (cardValid_ && now == card_) return;
  card_ = now;
  cardValid_ = true;

  showOnly(FishIcon, static_cast<std::size_t>(x));
  if (trash) {
    SetTextId(TypefishText, "thing." + std::string(kind.art));
    SetTextId(FishText, "catch.trash");
    SetActive(Newrecord, false);
    return;
  }
  title_.assign("thing.").append(kind.art);
  // A star catch: the grade that earns the better weight.
  SetTextId(TypefishText, now.star ? "catch.star" : "catch.name", {IdArg("name", title_)});
  SetActive(Star, now.star);
  if (!weighed) {
    // Still flying to the angler: the weight on record is the previous fish's.
    SetTextId(FishText, "catch.weighing");
    SetActive(Newrecord, false);
    return;
  }
  text_.at(FishText).add("Weight ").fixed(FishShowWeight, 2).add(" kg").done();
  SetActive(Newrecord, now.record != 0);
}

// Hiding the help also starts the trip clock, which Timer holds while FirstGameUI is active.
void GameController::FirstGameOk() {
  SetActive(FirstGameUI, false);
  FirstGame = 1;
}

void GameController::ResetAllFish() {
  for (int n = 1; n <= kSlots; ++n) slot(n) = 0;
}

// With FishWeighed at 0, CatchDecidable fails and a second press does nothing. Keep still reads
// FishScore and SpinClick.x after this call, so they must not be cleared here.
void GameController::decisionReset() {
  World& w = world();
  backToCasting(w, kAnglerIdle);
  // The decision uses up this catch's weighing.
  w.Player.FishWeighed = 0;
}

Routine GameController::HideFishIcon() {
  co_await WaitForSeconds{1.0};
  SetActive(IconFish1, false);
}

bool CatchDecidable(const World& w) { return w.BaitOnFish.GetNewFish == 1 && w.Player.FishWeighed == 1; }

void GameController::Keep() {
  World& w = world();
  if (!CatchDecidable(w)) return;
  decisionReset();
  w.events.emit(GameEvent::CatchKept);
  w.TankIconBar.TankGetFish = 1;
  // The count before this fish is also the zero-based place: with 3 fish kept, p is 3 and the
  // score goes into slot 4.
  const int p = w.GameController.PlayerTank;
  if (p < 0 || p >= kSlots) return;  // no slot left: the fish is lost
  slot(p + 1) = w.Player.FishScore;
  AddTo(w.GameController.SumScoreFish, w.Player.FishScore);
  AddTo(w.GameController.PlayerTank, 1);
  storeWrite(w, "SumScoreFish");
  if (p >= 9) {
    char line[32];
    std::snprintf(line, sizeof line, "%d", w.GameController.SumScoreFish);
    w.log.debug(line);
  }
  const int x = w.SpinClick.x;
  if (isFishKind(x)) {
    AddTo(fishEndday(w, catchKind(x).species), 1);
    AddTo(w.DataSave.FishNumber1, 1);
    AddTo(w.DataSave.FishCaught, 1);
    SetActive(IconFish1, true);
    // An earlier timer would hide the icon too soon; stopping it gives each new fish the full
    // second.
    if (iconRoutine_) StopCoroutine(iconRoutine_);
    iconRoutine_ = StartCoroutine(HideFishIcon());
  }
  // p is 9 for the tenth fish. Ground 0 ends there even with the twenty-place tank, which the
  // capacity check in Update would let run on.
  if (p == 9 && w.DataSave.PlayGameRange == 0) BackEndgame();
}

void GameController::Release() {
  if (!CatchDecidable(world())) return;
  decisionReset();
  world().events.emit(GameEvent::CatchReleased);
}

// Trash counts towards TrashScore only; the tank count and the trip score stay as they were.
void GameController::Trash() {
  World& w = world();
  if (!CatchDecidable(w)) return;
  w.CatHarth.CatHarthOn = 1;
  AddTo(w.Player.TrashScore, 1);
  storeWrite(w, "TrashScore");
  decisionReset();
  w.events.emit(GameEvent::CatchTrash);
}

// May be called more than once in a trip, and each call is counted in endRequests_. The results
// are written before Backhome is asked to leave the scene.
void GameController::BackEndgame() {
  World& w = world();
  ++endRequests_;
  w.GameController.ChangeRodButton = kRodCast;
  storeWriteAll(w, keys::kTripEndWrites, this);
  if (Backhome) Backhome->BackHome();
}

}  // namespace hd

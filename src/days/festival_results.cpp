/*
 * Runs the festival from the end of its show to the following day. GovernorScript times the show
 * and then activates EndOfShow, whose FestivalEndScript saves and loads the result scene. There
 * EndFestivalControl turns the saved rank into a reward held in the world, which Update counts up
 * on screen and PlayerFestival reads for its animation. NextToTalk adds that reward to Money and
 * Score, and it has to come before LoadEndFestivalVegetable::BackHome, which steps the day and
 * credits nothing itself.
 */
#include "days/festival_results.h"

#include <array>

#include "days/end_day.h"
#include "engine/engine.h"
#include "home/decor.h"
#include "home/festival_entry.h"
#include "home/home_controller.h"
#include "home/scene_change.h"
#include "state/data_save.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {
// By rank 1..4.
constexpr const char* kRankFlags[4] = {"Best", "Good", "Normal", "Bad"};

struct FestivalReward {
  int score, money;
};
// Element r - 1 is rank r.
constexpr std::array<FestivalReward, 4> kFestivalRewards{{{1000, 1000}, {500, 500}, {300, 300}, {100, 100}}};
}  // namespace

// ---- GovernorScript

void GovernorScript::Describe(ClassBuilder<GovernorScript>& b) {
  HD_FIELDS(b, GovernorScript, animator, ShowTime, EndOfShow)
}

void GovernorScript::Start() {
  if (!animator) animator = &gameObject();
}

void GovernorScript::Update() {
  const bool show = world().HomeController.StartFestivalGovernor == 1;
  // Set before the early return, so the flag also drops once StartFestivalGovernor goes back to 0.
  festivalStart_.set(animator, show);
  if (!show || ended_) return;
  played_ += engine().deltaTime();
  // Frame times add up until the clip's length is reached: with ShowTime 4 and frames of 0.25 s,
  // the sixteenth frame ends the show. ended_ is not reset, so one instance activates EndOfShow
  // once.
  if (played_ >= ShowTime) {
    ended_ = true;
    SetActive(EndOfShow, true);
  }
}

// ---- FestivalEndScript

void FestivalEndScript::Describe(ClassBuilder<FestivalEndScript>& b) {
  HD_OPS(b, FestivalEndScript, EndFestivalNextScene)
}

void FestivalEndScript::Start() {
  World& w = world();
  // Cleared ahead of the save, so the home state is written with the show already over.
  w.HomeController.StartFestivalGovernor = 0;
  // A home controller in the scene does its own saving; without one, the same step is done
  // straight from the world.
  if (auto* home = engine().findObjectOfType<HomeController>()) {
    home->FestivalShowOver();
    home->SaveData();
  } else {
    storeWriteAll(w, keys::kHomeSave);
    SaveDATA(w);
  }
  w.log.debug("EndFestival");
  // Started last because the result scene's Start loads the data again before it reads the rank.
  StartCoroutine(LoadAsyncRoutine(*this, "EndFestival"));
}

// ---- EndFestivalControl

void EndFestivalControl::Describe(ClassBuilder<EndFestivalControl>& b) {
  HD_FIELDS(b, EndFestivalControl, FestCheckScore, FestShowScore, FestCheckMoney, FestShowMoney, NextDayButton,
            EndOfFestivalUI, PopupUI, IconVegetable, IconTrophy, ShowScoreText, ShowMoneyText, FestRankAnimText, Tank,
            RodBoat, Kitchen, Engine, FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, SaveAllData)
  HD_FIELDS(b, EndFestivalControl, EntryMark)
  HD_OPS(b, EndFestivalControl, NextToTalk, SkipCount)
}

void EndFestivalControl::Start() {
  World& w = world();
  if (SaveAllData)
    SaveAllData->LoadDATA();
  else
    LoadDATA(w);
  FestCheckScore = FestShowScore = FestCheckMoney = FestShowMoney = 0;
  auto& fest = w.EndFestivalControl;
  // These totals live in the world rather than in this object, so a reward from an earlier
  // festival would still be there without the reset.
  fest.FestTotolScore = fest.FestTotolMoney = fest.FestRankAnim = 0;
  SetActive(EndOfFestivalUI, true);
  SetActive(PopupUI, false);
  SetActive(NextDayButton, false);
  DressHarbour(
      w, HarbourDecor{FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, &Kitchen, &RodBoat, &Tank, &Engine, nullptr});
  const int rank = w.DataSave.RankingVegetable;
  // Rank 2 pays 500 and 500 and shows trophy 1. A rank outside 1..4, such as 0, keeps the totals
  // at 0 and passes -1, the index of no trophy.
  if (rank >= 1 && rank <= static_cast<int>(kFestivalRewards.size())) {
    fest.FestRankAnim = rank;
    fest.FestTotolScore = kFestivalRewards[rank - 1].score;
    fest.FestTotolMoney = kFestivalRewards[rank - 1].money;
    ShowOnly(IconTrophy, rank - 1);
  } else {
    ShowOnly(IconTrophy, -1);
  }
  // The choice counts from 1 and the icons from 0, so choice 3 shows icon 2. MarkEntry takes the
  // choice unshifted.
  ShowOnly(IconVegetable, w.HomeController.FestivalVegetableChoose - 1);
  MarkEntry(EntryMark, IconVegetable, w.HomeController.FestivalVegetableChoose);
  // Opens the first stage in Update; until then no count runs.
  FestCheckScore = 1;
}

void EndFestivalControl::Update() {
  auto& fest = world().EndFestivalControl;
  const float dt = engine().deltaTime();
  SetText(FestRankAnimText, formatInt(rankBuf_, fest.FestRankAnim));
  // The stages are chained: the score's arrival opens the money count, possibly in the same frame,
  // and the money's arrival brings up the next-day button.
  if (FestCheckScore == 1 && scoreCount_.step(FestShowScore, fest.FestTotolScore, dt, ShowScoreText))
    FestCheckMoney = 1;
  if (FestCheckMoney == 1 && moneyCount_.step(FestShowMoney, fest.FestTotolMoney, dt, ShowMoneyText))
    SetActive(NextDayButton, true);
}

void EndFestivalControl::SkipCount() {
  if (!IsActive(EndOfFestivalUI) || FestCheckScore != 1) return;
  auto& fest = world().EndFestivalControl;
  scoreCount_.finish(FestShowScore, fest.FestTotolScore, ShowScoreText);
  // Opens the money stage in Update, which is the place that shows NextDayButton.
  FestCheckMoney = 1;
  moneyCount_.finish(FestShowMoney, fest.FestTotolMoney, ShowMoneyText);
}

void EndFestivalControl::NextToTalk() {
  World& w = world();
  // Credits the full totals, not the climbing FestShow values, so the amount does not depend on
  // how far the display had got.
  AddTo(w.HomeController.Money, w.EndFestivalControl.FestTotolMoney);
  AddTo(w.HomeController.Score, w.EndFestivalControl.FestTotolScore);
  if (w.EndFestivalControl.FestTotolMoney > 0) w.events.emit(GameEvent::CoinsGained);
  SetActive(EndOfFestivalUI, false);
  SetActive(PopupUI, true);
}

// ---- PlayerFestival

void PlayerFestival::Describe(ClassBuilder<PlayerFestival>& b) { HD_FIELDS(b, PlayerFestival, animator) }

void PlayerFestival::Start() {
  animator = &gameObject();
  PlayRatingFlags(animator, kRankFlags, 0);
}

// Set again each frame, so it does not matter whether this object or EndFestivalControl starts
// first. Rank 1 raises "Best" and 4 "Bad", the reverse of the day's rating in end_day.h, where 4
// is best.
void PlayerFestival::Update() { PlayRatingFlags(animator, kRankFlags, world().EndFestivalControl.FestRankAnim); }

// ---- LoadEndFestivalVegetable

void LoadEndFestivalVegetable::Describe(ClassBuilder<LoadEndFestivalVegetable>& b) {
  describeStep(b);
  HD_FIELDS(b, LoadEndFestivalVegetable, PopupEndFestivalUI, SaveAllData)
  HD_OPS(b, LoadEndFestivalVegetable, BackHome)
}

void LoadEndFestivalVegetable::Start() { ClickOne = 0; }

void LoadEndFestivalVegetable::BackHome() {
  // The reward was credited by the talk; Money and Score are saved as they stand.
  if (!advanceDay(world(), keys::kFestivalWrites, [] {})) return;
  SetActive(PopupEndFestivalUI, false);
  goHome(*this);
}

}  // namespace hd

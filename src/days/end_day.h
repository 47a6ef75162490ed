#pragma once
// The end-of-day scene: the day's sale and rating, the angler's rating
// animation and the next-day step.
#include <array>
#include <vector>

#include "days/count_up.h"
#include "days/day_advance.h"
#include "engine/controller.h"
#include "state/fish_records.h"

namespace hd {

class EndDayScript : public ControllerOf<EndDayScript> {
 public:
  static constexpr const char* kClassName = "EndDayScript";
  static void Describe(ClassBuilder<EndDayScript>& b);

  float CheckScore = 0, CheckMoney = 0;  // 1 while that count-up runs
  float ShowScore = 0, ShowMoney = 0;

  ObjectRef PopupUI, EndGameUI, StarEffect, NextDayButton, FestivalMake, SliderSumScore;
  ObjectRef ShowScoreText, TotolScoreText, EndofDayText, TotolMoneyText, YearText, ShowMoneyText, PeopleEnddayText;
  // The day's count of each fish, row N - 1 under the name FishEnddayNText.
  PerFish<ObjectRef> countTexts;
  ObjectList Getfish, Tank, RodBoat, Kitchen, Engine, SeasonIcon;
  ObjectRef FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase;
  // "of N" beside each count: shown while the count climbs, gone once it has
  // arrived, so a finished line reads as what was made.
  ObjectRef ScoreTarget, MoneyTarget;

  void Start() override;
  void Update() override;
  void Next();
  // A tap on the sheet: the score and money arrive at once.
  void SkipCount();

  // The day's money for a fishing score: a fifth, and 100 more above 2000.
  static int MoneyForScore(int score);
  // The rating of a final score: 1 bad .. 4 best.
  static int RatingForScore(float score);
  // The picture of the best species kept: the highest species with a catch,
  // 0 when nothing was kept.
  static int BestFishPicture(const PerFish<int>& tallies);

 private:
  Routine StartScoreCount();
  CountUp scoreCount_, moneyCount_;
  char totalMoneyBuf_[16] = {};
  std::array<int, 2> totalsShown_{};  // score and money as last printed
  bool totalsValid_ = false;
  bool starsHeard_ = false;  // the rating's cue plays once
};

// The angler's animation follows the day's rating.
class PlayerEndday : public ControllerOf<PlayerEndday> {
 public:
  static constexpr const char* kClassName = "PlayerEndday";
  static void Describe(ClassBuilder<PlayerEndday>& b);
  ObjectRef animator;
  void Start() override;
  void Update() override;

 private:
  void rate(int value);
  ObjectRef rated_;  // the flags last set, on which object
  int rating_ = 0;
};

// The next-day button: credits the day, moves the calendar on, saves, goes home.
class LoadEndgame : public ControllerOf<LoadEndgame>, public NextDayStep {
 public:
  static constexpr const char* kClassName = "LoadEndgame";
  static void Describe(ClassBuilder<LoadEndgame>& b);
  ObjectRef EndGameUI;
  float transitionTime = 0;
  void Start() override;
  void BackHome();
};

// Shared by both result scenes' anglers: value 0 clears every flag, 1..4
// raises flags[value - 1].
void PlayRatingFlags(GameObject* animator, const char* const (&flags)[4], int value);

}  // namespace hd

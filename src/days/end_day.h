#pragma once
// The end-of-day scene: the day's sale and rating, the angler's rating
// animation and the next-day step.
#include <vector>

#include "days/count_up.h"
#include "days/day_advance.h"
#include "engine/controller.h"

namespace hd {

class EndDayScript : public ControllerOf<EndDayScript> {
 public:
  static constexpr const char* kClassName = "EndDayScript";
  static void Describe(ClassBuilder<EndDayScript>& b);

  float CheckScore = 0, CheckMoney = 0;  // 1 while that count-up runs
  float ShowScore = 0, ShowMoney = 0;

  GameObject *PopupUI = nullptr, *EndGameUI = nullptr, *StarEffect = nullptr, *NextDayButton = nullptr,
             *FestivalMake = nullptr, *SliderSumScore = nullptr;
  GameObject *ShowScoreText = nullptr, *TotolScoreText = nullptr, *EndofDayText = nullptr, *TotolMoneyText = nullptr,
             *YearText = nullptr, *ShowMoneyText = nullptr, *PeopleEnddayText = nullptr;
  GameObject *FishEndday1Text = nullptr, *FishEndday2Text = nullptr, *FishEndday3Text = nullptr,
             *FishEndday4Text = nullptr, *FishEndday5Text = nullptr, *FishEndday6Text = nullptr,
             *FishEndday7Text = nullptr;
  std::vector<GameObject*> Getfish, Tank, RodBoat, Kitchen, Engine, SeasonIcon;
  GameObject *FarmBase = nullptr, *FarmBaseLv2 = nullptr, *FarmBaseLv3 = nullptr, *KitchenBase = nullptr;

  void Start() override;
  void Update() override;
  void Next();

  // The day's money for a fishing score: a fifth, and 100 more above 2000.
  static int MoneyForScore(int score);
  // The rating of a final score: 1 bad .. 4 best.
  static int RatingForScore(float score);
  // The picture of the best species kept: the highest species with a catch,
  // 0 when nothing was kept.
  static int BestFishPicture(const int (&tallies)[7]);

 private:
  Routine StartScoreCount();
  CountUp scoreCount_, moneyCount_;
  char totalMoneyBuf_[16] = {};
  bool starsHeard_ = false;  // the rating's cue plays once
};

// The angler's animation follows the day's rating.
class PlayerEndday : public ControllerOf<PlayerEndday> {
 public:
  static constexpr const char* kClassName = "PlayerEndday";
  static void Describe(ClassBuilder<PlayerEndday>& b);
  GameObject* animator = nullptr;
  void Start() override;
  void Update() override;
};

// The next-day button: credits the day, moves the calendar on, saves, goes home.
class LoadEndgame : public ControllerOf<LoadEndgame>, public NextDayStep {
 public:
  static constexpr const char* kClassName = "LoadEndgame";
  static void Describe(ClassBuilder<LoadEndgame>& b);
  GameObject* EndGameUI = nullptr;
  float transitionTime = 0;
  void Start() override;
  void BackHome();
};

// Shared by both result scenes' anglers: value 0 clears every flag, 1..4
// raises flags[value - 1].
void PlayRatingFlags(GameObject* animator, const char* const (&flags)[4], int value);

}  // namespace hd

#pragma once
// The festival from the end of its show on: the governor and the step to the
// results in the home scene, the result scene "EndFestival" with its rewards,
// and the next day. The entry and the show's start are the harbour's
// (home/home_festival.h, home/festival_entry.h).
#include <vector>

#include "days/count_up.h"
#include "days/day_advance.h"
#include "engine/controller.h"

namespace hd {

class DataSave;

// The governor plays "FestivalStart" while the festival show runs. Its clip
// lasts ShowTime seconds; when it ends, EndOfShow (the object carrying
// FestivalEndScript) is shown and the results follow.
class GovernorScript : public ControllerOf<GovernorScript> {
 public:
  static constexpr const char* kClassName = "GovernorScript";
  static void Describe(ClassBuilder<GovernorScript>& b);
  ObjectRef animator;
  float ShowTime = 4.0f;
  ObjectRef EndOfShow;
  void Start() override;
  void Update() override;

 private:
  float played_ = 0;
  bool ended_ = false;
  AnimFlag festivalStart_{"FestivalStart"};
};

// Saves the home state and moves on to the result scene when its object is shown.
class FestivalEndScript : public ControllerOf<FestivalEndScript> {
 public:
  static constexpr const char* kClassName = "FestivalEndScript";
  static void Describe(ClassBuilder<FestivalEndScript>& b);
  void Start() override;
  void EndFestivalNextScene() {}
};

class EndFestivalControl : public ControllerOf<EndFestivalControl> {
 public:
  static constexpr const char* kClassName = "EndFestivalControl";
  static void Describe(ClassBuilder<EndFestivalControl>& b);

  float FestCheckScore = 0, FestShowScore = 0, FestCheckMoney = 0, FestShowMoney = 0;
  ObjectRef NextDayButton, EndOfFestivalUI, PopupUI;
  ObjectList IconVegetable, IconTrophy;
  ObjectRef EntryMark;  // "Your entry" on the entry's icon
  ObjectRef ShowScoreText, ShowMoneyText, FestRankAnimText;
  ObjectList Tank, RodBoat, Kitchen, Engine;
  ObjectRef FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase;
  Ref<DataSave> SaveAllData;

  void Start() override;
  void Update() override;
  // Credits the reward and opens the closing talk.
  void NextToTalk();
  // A tap on the result: score and money arrive at once.
  void SkipCount();

 private:
  CountUp scoreCount_, moneyCount_;
  char rankBuf_[16] = {};
};

class PlayerFestival : public ControllerOf<PlayerFestival> {
 public:
  static constexpr const char* kClassName = "PlayerFestival";
  static void Describe(ClassBuilder<PlayerFestival>& b);
  ObjectRef animator;
  void Start() override;
  void Update() override;
};

// The closing talk's button: the next day, saved, and home.
class LoadEndFestivalVegetable : public ControllerOf<LoadEndFestivalVegetable>, public NextDayStep {
 public:
  static constexpr const char* kClassName = "LoadEndFestivalVegetable";
  static void Describe(ClassBuilder<LoadEndFestivalVegetable>& b);
  ObjectRef PopupEndFestivalUI;
  Ref<DataSave> SaveAllData;
  void Start() override;
  void BackHome();
};

}  // namespace hd

#pragma once
// The hook button: schedules the bite, runs the strike window and hands a
// struck fish over to the reel fight.
#include <array>

#include "engine/controller.h"
#include "trip/own_flag.h"
#include "trip/trip_text.h"

namespace hd {

class HookClick : public ControllerOf<HookClick> {
 public:
  static constexpr const char* kClassName = "HookClick";
  static void Describe(ClassBuilder<HookClick>& b);

  int x = 0;
  int a = 0;
  ObjectRef FishOnObject, HookImage, fillImage, ClickButton;
  ObjectRef CheckHookText, FishOnText, FishTime2Text, FishTimeText, xText, aText, xxText;

  // Seconds until the bite for bite case 0..2, with or without the upgraded bait.
  static float BiteDelay(int biteCase, bool upgradedBait);

  void Start() override;
  void Update() override;
  void OnPointerDown() override;
  void OnPointerUp() override;

 private:
  Routine BiteAfter(float seconds);
  Routine HandOver();
  void setFill(float f);
  TextOut text_;
  std::array<TextOut::Shown, 7> shown_;
  OwnFlag fishOn_{"FishOn"};
};

}  // namespace hd

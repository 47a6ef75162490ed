#pragma once
// The trip clock, the tank icon and the small decision controls.
#include "engine/controller.h"
#include "trip/own_flag.h"
#include "trip/trip_text.h"

namespace hd {

class GameController;

class Timer : public ControllerOf<Timer> {
 public:
  static constexpr const char* kClassName = "Timer";
  static void Describe(ClassBuilder<Timer>& b);
  float timeValue = 300;
  float minutes = 0, seconds = 0;
  ObjectRef timerText;
  Ref<GameController> Backhome;
  void Start() override;
  void Update() override;

 private:
  bool ended_ = false;
  TextOut text_;
  TextOut::Shown clockShown_;
};

class TankIconBar : public ControllerOf<TankIconBar> {
 public:
  static constexpr const char* kClassName = "TankIconBar";
  static void Describe(ClassBuilder<TankIconBar>& b);
  ObjectRef animator;
  void Start() override;
  void Update() override;
  void OnDisable() override { clearing_ = false; }

 private:
  Routine ClearSignal();
  bool clearing_ = false;
  OwnFlag getFish_{"Getfish"};
};

// A decision control whose release lets the fish go.
class NoneClick : public ControllerOf<NoneClick> {
 public:
  static constexpr const char* kClassName = "NoneClick";
  static void Describe(ClassBuilder<NoneClick>& b);
  void OnPointerUp() override;
};

class ResetButton : public ControllerOf<ResetButton> {
 public:
  static constexpr const char* kClassName = "ResetButton";
  static void Describe(ClassBuilder<ResetButton>& b);
  void Release();
  // Puts the catch into the tank without a slot or a score.
  void Reset();
};

}  // namespace hd

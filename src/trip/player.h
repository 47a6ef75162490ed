#pragma once
// The angler: owns the angler state, animates it, and weighs and scores a
// landed catch when it reaches the boat.
#include <span>
#include <string_view>

#include "engine/controller.h"
#include "trip/own_flag.h"
#include "trip/trip_text.h"

namespace hd {

class Player : public ControllerOf<Player> {
 public:
  static constexpr const char* kClassName = "Player";
  static void Describe(ClassBuilder<Player>& b);

  ObjectRef animator;
  ObjectRef PlayerCheckText, PlayerSkewText;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(GameObject& other) override;

  // The landed catch reaching the angler (also used by the tests).
  void DescribeCatch();

 private:
  Routine BackToIdle();
  bool failing_ = false;
  RoutineId idleRoutine_ = 0;
  TextOut text_;
  TextOut::Shown checkShown_, skewShown_;
  // The angler's flags are its own: only a changed one is set.
  static std::span<const std::string_view> flagNames();
  OwnFlags flags_{flagNames()};
};

}  // namespace hd

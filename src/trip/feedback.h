#pragma once
// What the player sees happen on a trip beyond the controls: the failure
// message, splashes on the water, and the small motions (waves, a tumbling
// catch). All of it runs on game time and draws nothing at random, so a
// headless run stays the same whatever is drawn.
#include <string>

#include "engine/controller.h"

namespace hd {

// Shows the failure message (Player.FailCause) for `seconds` after each failure.
class TripNotice : public ControllerOf<TripNotice> {
 public:
  static constexpr const char* kClassName = "TripNotice";
  static void Describe(ClassBuilder<TripNotice>& b);
  ObjectRef message;  // a label
  float seconds = 1.5f;
  void Start() override;
  void Update() override;

 private:
  int seen_ = 0;
  double hideAt_ = 0;
};

// A splash copy at `at` when the bait lands, a fish bites and a catch is landed.
class TripSplashes : public ControllerOf<TripSplashes> {
 public:
  static constexpr const char* kClassName = "TripSplashes";
  static void Describe(ClassBuilder<TripSplashes>& b);
  ObjectRef splash, at;
  // How many splashes this scene made (each one is a game event).
  int made = 0;
  void Start() override;
  void Update() override;
  void Splash();

 private:
  int stage_ = 0, check_ = 2, movement_ = 0;
};

// A short-lived picture that rises and fades, then goes.
class Fade : public ControllerOf<Fade> {
 public:
  static constexpr const char* kClassName = "Fade";
  static void Describe(ClassBuilder<Fade>& b);
  float life = 0.6f;
  float rise = 30;  // pixels over its life
  void Start() override;
  void Update() override;

 private:
  double born_ = 0;
  float startY_ = 0;
};

// Sways around where the scene put it: `dx`, `dy` pixels at `speed` radians per second.
class Sway : public ControllerOf<Sway> {
 public:
  static constexpr const char* kClassName = "Sway";
  static void Describe(ClassBuilder<Sway>& b);
  float dx = 0, dy = 0, speed = 1, phase = 0;
  void Start() override;
  void Update() override;

 private:
  Vec2 home_;
};

// Turns its object at `degreesPerSecond` (the landed fish flips on its way in).
class Tumble : public ControllerOf<Tumble> {
 public:
  static constexpr const char* kClassName = "Tumble";
  static void Describe(ClassBuilder<Tumble>& b);
  float degreesPerSecond = 360;
  void Update() override;
};

// The line's strength as tension while a fish fights: the rod bends towards
// the sea, the line shakes and reddens as it weakens; at rest it is put back.
class LineTension : public ControllerOf<LineTension> {
 public:
  static constexpr const char* kClassName = "LineTension";
  static void Describe(ClassBuilder<LineTension>& b);
  ObjectList rods;  // the rod pictures, bent about their centres
  ObjectRef tip;    // where the line leaves the rod
  ObjectRef line;   // the fishing line
  float bend = 24;  // degrees at a line about to break
  float shake = 4;  // pixels of shake at a line about to break
  void Start() override;
  void Update() override;
  // 0 for a full line (or no fight), rising to 1 as it breaks.
  static float tensionOf(const World& w);

 private:
  Vec2 tipHome_;
  Color lineHome_{};
  bool homed_ = false;
};

}  // namespace hd

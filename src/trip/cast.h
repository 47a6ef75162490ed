#pragma once
// The cast: the hold-and-release cast button, the thrown bait and the landed
// fish flying along their routes, the float, and the waypoint mover.
#include <array>
#include <vector>

#include "engine/controller.h"
#include "trip/own_flag.h"
#include "trip/trip_text.h"

namespace hd {

class LongClickButton : public ControllerOf<LongClickButton> {
 public:
  static constexpr const char* kClassName = "LongClickButton";
  static void Describe(ClassBuilder<LongClickButton>& b);

  bool pointerDown = false;
  float pointerDownTimer = 0;
  float requiredHoldTime = 1;
  float Line = 0;
  float GetMeter = 0;
  ObjectRef fillImage, ClickButton, HoldImage;
  // Its button's click handlers run when the bar fills exactly.
  ObjectRef onLongClick;
  ObjectRef a, b;
  ObjectRef FillLongClickText, pointerDownTimerText, requiredHoldTimeText, pointerDownText, LineText;

  void Update() override;
  void OnPointerDown() override;
  void OnPointerUp() override;

  // The bite grade of a release at charge F on a ground; -1 for an unknown ground.
  // Draws from the game's random source exactly as a release does.
  static int DrawGrade(World& w, float fill, int ground, bool* perfect);

 private:
  void releaseBookkeeping();
  void setFill(float f);
  // A release only counts for a press that was taken.
  bool pressTaken_ = false;
  TextOut text_;
  std::array<TextOut::Shown, 5> shown_;
};

// Shared by the thrown bait and the landed fish: one cubic curve per route,
// each route an object whose first four children are the control points.
class RouteFollower {
 public:
  ObjectList routes;
  int routeToGo = 0;
  float tParm = 0;
  float speedModifier = 1;
  bool coroutineAllowed = true;
  float posX = 0, posY = 0;
  ObjectRef b;

 protected:
  void resetRoute();
  Routine GoByTheRoute(Controller& self, int routeNumber);
  void followIfReady(Controller& self);
  void nextRoute();
};

class BaitFollow : public ControllerOf<BaitFollow>, public RouteFollower {
 public:
  static constexpr const char* kClassName = "BaitFollow";
  static void Describe(ClassBuilder<BaitFollow>& b);
  void Start() override { resetRoute(); }
  void Update() override { followIfReady(*this); }
  void OnTriggerEnter2D(GameObject& other) override;
};

class BaitOnFish : public ControllerOf<BaitOnFish>, public RouteFollower {
 public:
  static constexpr const char* kClassName = "BaitOnFish";
  static void Describe(ClassBuilder<BaitOnFish>& b);
  void Start() override { resetRoute(); }
  void Update() override { followIfReady(*this); }
  void OnTriggerEnter2D(GameObject& other) override;
};

class Float : public ControllerOf<Float> {
 public:
  static constexpr const char* kClassName = "Float";
  static void Describe(ClassBuilder<Float>& b);
  ObjectRef FloatAnim;
  float bob = 0;  // pixels up and down on the swell
  float dip = 0;  // pixels under while a fish bites
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(GameObject& other) override;

 private:
  Vec2 home_;
  OwnFlag out_{"FloatOut"}, trigger_{"FloatTringger"}, hook_{"FloatHook"};
};

class FollowThePath : public ControllerOf<FollowThePath> {
 public:
  static constexpr const char* kClassName = "FollowThePath";
  static void Describe(ClassBuilder<FollowThePath>& b);
  ObjectList waypoints;
  float moveSpeed = 2;
  void Start() override;
  void Update() override;
};

}  // namespace hd

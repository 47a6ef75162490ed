#pragma once
// The capsule machine: a wheel of eight sectors turned in half-sector steps,
// paid with marine trash. Where it stops decides the capsule. The small
// followers (hinge, balls, knob) mirror the machine's process-wide state in
// their animation flags.
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "engine/controller.h"

namespace hd {

struct WheelsRecord;

class Wheels : public ControllerOf<Wheels> {
 public:
  static constexpr const char* kClassName = "Wheels";
  static void Describe(ClassBuilder<Wheels>& b);

  static constexpr double kStep = 22.5;  // degrees per step of a turn

  int randomValue = 0;     // steps of the current turn
  float timeInterval = 0;  // pause after the current step, seconds
  int finalAngle = 0;      // where the last turn stopped, whole degrees
  int a = 1;               // 1 while a new turn may start
  ObjectRef winText;
  ObjectRef finalAngletext;
  ObjectRef CloseButton;
  ObjectRef Button1;
  ObjectRef IconDelTrash;
  ObjectRef IconAddMoney5;
  ObjectRef IconAddMoney50;
  // Shown while there is no trash to pay with, so the knob's silence is explained.
  ObjectRef NoTrashText;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  // The knob: pay one piece of trash and turn.
  void UseSpin1();

  // The wheel's angle as reported, in [0, 360).
  double angle() const;
  // The reported angle to the nearest whole degree (360 is possible).
  int roundedAngle() const;

  // The middle step of an n-step turn: n / 2 to the nearest integer, a half
  // going to the even neighbour. Steps after it are slow.
  static int middleStep(int n);

 private:
  Routine Turn();
  Routine HideAfter(ObjectRef icon, double seconds);
  void stepBy(int steps);
  // Back onto a sector, read the angle and pay the prize.
  void settle(bool flash);

  double baseAngle_ = 0;  // the scene's starting orientation
  int steps_ = 0;         // half-sector steps since then, kept modulo a full circle
  int stepsLeft_ = 0;     // steps of the running turn not yet made
  bool turning_ = false;
  char angleText_[16] = {};
  // The prize marks on the wheel ("WheelPrize[k]", sector k counter-clockwise
  // from the top at rest) ride round with it.
  void placePrizes();
  std::vector<std::pair<GameObject*, int>> prizes_;
};

// Objects that set animation flags from the machine's state every frame.
struct WheelsFlag {
  const char* flag;
  bool (*value)(const WheelsRecord&);
};

template <class Self>
class WheelsFollower : public ControllerOf<Self> {
 public:
  static void Describe(ClassBuilder<Self>&) {}
  void Start() override;
  void Update() override;

 private:
  ObjectRef animated_;
  // Its flags' numbers, looked up once on that object.
  ObjectRef flagsOn_;
  std::vector<std::size_t> flagIndex_;
  // A capsule shows only while it is the prize, dropping from the outlet.
  Vec2 rest_{};
  double dropped_ = -1;  // seconds since it came out; below 0 while hidden
};

class SpinKnobScript : public WheelsFollower<SpinKnobScript> {
 public:
  static constexpr const char* kClassName = "SpinKnobScript";
  static std::span<const WheelsFlag> flags();
};
class HingeGetBall : public WheelsFollower<HingeGetBall> {
 public:
  static constexpr const char* kClassName = "HingeGetBall";
  static std::span<const WheelsFlag> flags();
};
class BallGold : public WheelsFollower<BallGold> {
 public:
  static constexpr const char* kClassName = "BallGold";
  static std::span<const WheelsFlag> flags();
  static bool shows(const WheelsRecord& s);
};
class BallSilver : public WheelsFollower<BallSilver> {
 public:
  static constexpr const char* kClassName = "BallSilver";
  static std::span<const WheelsFlag> flags();
  static bool shows(const WheelsRecord& s);
};

extern template class WheelsFollower<SpinKnobScript>;
extern template class WheelsFollower<HingeGetBall>;
extern template class WheelsFollower<BallGold>;
extern template class WheelsFollower<BallSilver>;

}  // namespace hd

/*
 * Charges one piece of trash, turns the wheel backwards a random number of steps and pays by the
 * sector it stops on. UseSpin1 takes the payment and starts Turn, which steps and waits; settle
 * then snaps to a sector, pays and lets the next turn begin. If the machine is hidden midway,
 * OnDisable makes the remaining steps itself. The followers read world().Wheels, turning SpinKnob
 * and Ball into animator flags and the capsule's drop.
 */
#include "lottery/wheels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "engine/engine.h"
#include "state/world.h"

namespace hd {
namespace {

constexpr int kStepsPerTurn = 16;  // 360 / 22.5
constexpr int kMinSteps = 5, kMaxSteps = 9;
constexpr double kFastWait = 0.1, kSlowWait = 0.4;
constexpr double kFlashSeconds = 0.5;

struct Prize {
  const char* text;  // a catalogue id
  int ball;
  int coins;
  ObjectRef Wheels::*flash;
};
constexpr Prize kGold{"lottery.win", 1, 50, &Wheels::IconAddMoney50};
constexpr Prize kSilver{"lottery.win", 2, 5, &Wheels::IconAddMoney5};

// 270 is the gold sector; every other sector pays silver. Anything else
// (360 included, which is not a reported angle) pays nothing.
const Prize* prizeAt(int angle) {
  // Tested first, as 270 is also a multiple of 45 and would pay silver below.
  if (angle == 270) return &kGold;
  if (angle >= 0 && angle < 360 && angle % 45 == 0) return &kSilver;
  return nullptr;
}

}  // namespace

void Wheels::Describe(ClassBuilder<Wheels>& b) {
  HD_FIELDS(b, Wheels, randomValue, timeInterval, finalAngle, a, winText, finalAngletext, CloseButton, Button1,
            IconDelTrash, IconAddMoney5, IconAddMoney50, NoTrashText)
  HD_OPS(b, Wheels, UseSpin1)
}

int Wheels::middleStep(int n) {
  // Integer halves: 7 gives 3, which is odd, so 4 (3.5 to even); 5 stays at 2 and 9 at 4.
  int half = n / 2;
  if (n % 2 != 0 && half % 2 != 0) ++half;
  return half;
}

double Wheels::angle() const {
  // fmod keeps the sign, so a backward turn can come out negative: from base 0, three steps back
  // are -67.5, reported as 292.5.
  double z = std::fmod(baseAngle_ + kStep * steps_, 360.0);
  if (z < 0) z += 360.0;
  // Adding 360 to a tiny negative value can round to exactly 360.
  return z >= 360.0 ? 0.0 : z;
}

int Wheels::roundedAngle() const { return static_cast<int>(std::nearbyint(angle())); }

void Wheels::stepBy(int steps) {
  // The remainder may be negative, which angle() allows for. Rotation is recomputed from the base
  // each time, so rounding errors do not add up.
  steps_ = (steps_ + steps) % kStepsPerTurn;
  gameObject().rotation = static_cast<float>(angle());
  placePrizes();
}

void Wheels::placePrizes() {
  const GameObject& wheel = gameObject();
  const double radius = 0.34 * static_cast<double>(wheel.size.x);
  for (auto& [mark, sector] : prizes_) {
    // Counter-clockwise from the top, as the wheel turns; y grows downwards.
    const double t = (sector * 45.0 + static_cast<double>(wheel.rotation)) * std::numbers::pi / 180.0;
    mark->localPos = {static_cast<float>(-radius * std::sin(t)), static_cast<float>(-radius * std::cos(t))};
    mark->rotation = -wheel.rotation;  // the numbers turn with the wheel but stay upright
  }
}

void Wheels::Start() {
  World& w = world();
  a = 1;
  w.Wheels.Ball = 0;
  w.Wheels.SpinKnob = 0;
  baseAngle_ = gameObject().rotation;
  steps_ = 0;
  prizes_.clear();
  static constexpr std::string_view kMark = "WheelPrize[";
  for (const auto& child : gameObject().children()) {
    const std::string& n = child->name;
    // Demands room for a digit and the bracket after the mark; the loop below leaves out the last
    // character, so WheelPrize[3] gives 3.
    if (n.size() < kMark.size() + 2 || n.compare(0, kMark.size(), kMark) != 0) continue;
    int sector = 0;
    for (std::size_t i = kMark.size(); i + 1 < n.size() && n[i] >= '0' && n[i] <= '9'; ++i)
      sector = sector * 10 + (n[i] - '0');
    prizes_.emplace_back(child.get(), sector % 8);
  }
  placePrizes();
}

void Wheels::Update() {
  std::snprintf(angleText_, sizeof angleText_, "%d", finalAngle);
  SetText(finalAngletext, angleText_);
  SetActive(NoTrashText, a == 1 && world().Player.TrashScore <= 0);
}

void Wheels::UseSpin1() {
  World& w = world();
  if (w.Player.TrashScore <= 0 || a != 1) return;
  w.Wheels.SpinKnob = 1;
  w.Wheels.Ball = 0;
  AddTo(w.Player.TrashScore, -1);
  a = 0;
  if (IconDelTrash) {
    IconDelTrash->SetActive(true);
    StartCoroutine(HideAfter(IconDelTrash, kFlashSeconds));
  }
  StartCoroutine(Turn());
}

Routine Wheels::Turn() {
  SetInteractable(CloseButton, false);
  SetInteractable(Button1, false);
  randomValue = world().random.range(kMinSteps, kMaxSteps + 1);
  timeInterval = static_cast<float>(kFastWait);
  // Set before the first step so that OnDisable knows from the start what is still owed.
  stepsLeft_ = randomValue;
  turning_ = true;
  const int middle = middleStep(randomValue);
  double wait = kFastWait;
  for (int i = 0; i < randomValue; ++i) {
    stepBy(-1);
    --stepsLeft_;
    world().events.emit(GameEvent::LotteryStep);
    // With 7 steps the middle is 4, so steps 0 to 4 wait 0.1 s and steps 5 and 6 wait 0.4 s.
    if (i > middle) wait = kSlowWait;
    timeInterval = static_cast<float>(wait);
    co_await WaitForSeconds{wait};
  }
  settle(true);
}

void Wheels::settle(bool flash) {
  World& w = world();
  turning_ = false;
  stepsLeft_ = 0;
  // An odd number of steps stops between sectors. From base 0, 5 steps back give 247.5, rounded
  // 248; 248 % 45 is 23, so one step forward lands on 270, gold.
  if (roundedAngle() % 45 != 0) stepBy(+1);
  finalAngle = roundedAngle();
  if (const Prize* p = prizeAt(finalAngle)) {
    SetTextId(winText, p->text, {NumberArg("n", p->coins)});
    w.Wheels.Ball = p->ball;
    AddTo(w.HomeController.Money, p->coins);
    // Without flash the coins still count; only the event and the icon are left out, as hiding the
    // machine ends its routines.
    if (flash) w.events.emit(GameEvent::LotteryPrize);
    if (GameObject* icon = this->*p->flash; icon && flash) {
      icon->SetActive(true);
      StartCoroutine(HideAfter(icon, kFlashSeconds));
    }
  }
  SetInteractable(CloseButton, true);
  SetInteractable(Button1, true);
  w.Wheels.SpinKnob = 0;
  a = 1;
}

void Wheels::OnDisable() {
  // Hiding the machine ends its routines; a paid turn still finishes, at once.
  SetActive(IconDelTrash, false);
  SetActive(IconAddMoney5, false);
  SetActive(IconAddMoney50, false);
  if (!turning_) return;
  stepBy(-stepsLeft_);
  settle(false);
}

// The icon is taken by value because the routine outlives the call that started it.
Routine Wheels::HideAfter(ObjectRef icon, double seconds) {
  co_await WaitForSeconds{seconds};
  SetActive(icon, false);
}

// --- followers

template <class Self>
void WheelsFollower<Self>::Start() {
  animated_ = &this->gameObject();
  // Update moves localPos, so the resting place must be noted first.
  rest_ = this->gameObject().localPos;
}

template <class Self>
void WheelsFollower<Self>::Update() {
  if (!animated_) return;
  const WheelsRecord& state = this->world().Wheels;
  if (GameObject* a = animated_; a->animator) {
    const auto flags = Self::flags();
    // Flag numbers are looked up again only if the animated object changes.
    if (!flagsOn_.is(a)) {
      flagIndex_.clear();
      for (const WheelsFlag& f : flags) flagIndex_.push_back(a->animator->flag(f.flag));
      flagsOn_ = a;
    }
    for (std::size_t i = 0; i < flags.size(); ++i) a->animator->SetFlag(flagIndex_[i], flags[i].value(state));
  }
  if constexpr (requires { Self::shows(state); }) {
    GameObject& o = this->gameObject();
    if (!Self::shows(state)) {
      dropped_ = -1;
    } else {
      dropped_ = dropped_ < 0 ? 0 : dropped_ + this->engine().time().deltaTime;
    }
    // Falls from the outlet to its rest in a short, easing drop.
    constexpr double kDrop = 0.35, kHeight = 70;
    const double k = dropped_ < 0 ? 0 : std::min(dropped_ / kDrop, 1.0);
    // The gap shrinks with the square: 70 above the rest at first, 17.5 at half time, 0 after 0.35
    // s.
    o.localPos = {rest_.x, rest_.y - static_cast<float>(kHeight * (1 - k) * (1 - k))};
    if (o.image) o.image->color.a = dropped_ < 0 ? 0 : 255;
  }
}

namespace {
constexpr WheelsFlag kKnobFlags[] = {{"Spin", [](const WheelsRecord& s) { return s.SpinKnob == 1; }}};
constexpr WheelsFlag kHingeFlags[] = {{"Open", [](const WheelsRecord& s) { return s.Ball > 0; }}};
constexpr WheelsFlag kGoldFlags[] = {{"Gold", [](const WheelsRecord& s) { return s.Ball == 1; }},
                                     {"Silver", [](const WheelsRecord& s) { return s.Ball == 2; }}};
constexpr WheelsFlag kSilverFlags[] = {{"Silver", [](const WheelsRecord& s) { return s.Ball == 1; }}};
}  // namespace

std::span<const WheelsFlag> SpinKnobScript::flags() { return kKnobFlags; }
std::span<const WheelsFlag> HingeGetBall::flags() { return kHingeFlags; }
std::span<const WheelsFlag> BallGold::flags() { return kGoldFlags; }
std::span<const WheelsFlag> BallSilver::flags() { return kSilverFlags; }
bool BallGold::shows(const WheelsRecord& s) { return s.Ball == 1; }
bool BallSilver::shows(const WheelsRecord& s) { return s.Ball == 2; }

// The member bodies are defined in this source file, so each new follower needs a line here and
// its extern partner in the header.
template class WheelsFollower<SpinKnobScript>;
template class WheelsFollower<HingeGetBall>;
template class WheelsFollower<BallGold>;
template class WheelsFollower<BallSilver>;

}  // namespace hd

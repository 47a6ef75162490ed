/*
 * Turns a held button into a cast and moves what is cast. The hold charges a bar, and the release
 * draws a bite grade from it and resets the hook for a new bite. The other movers carry their
 * objects along cubic curves or through waypoints, while the float shows where the bite stands.
 * They meet in the world's records: the release sets the angler's state, the bait touching the
 * float opens the hook stage, and the float reads both on each update.
 */
#include "trip/cast.h"

#include <cmath>

#include "engine/engine.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"

namespace hd {

// ---------------------------------------------------------------- cast button

void LongClickButton::Describe(ClassBuilder<LongClickButton>& b) {
  HD_FIELDS(b, LongClickButton, pointerDown, pointerDownTimer, requiredHoldTime, Line, GetMeter, fillImage, ClickButton,
            HoldImage, onLongClick, a, b, FillLongClickText, pointerDownTimerText, requiredHoldTimeText,
            pointerDownText, LineText)
}

void LongClickButton::setFill(float f) {
  if (fillImage && fillImage->image) fillImage->image->fill = f;
}

void LongClickButton::OnPointerDown() {
  World& w = world();
  // A release sets Spawn to 1 and backToCasting clears it. A press in between is ignored here, and
  // its release is ignored too because pressTaken_ stays false.
  if (w.LongClickButton.Spawn != 0) return;
  pressTaken_ = true;
  w.LongClickButton.LongBar = 1;
  pointerDown = true;
  pointerDownTimer = 0;
  w.Player.PlayerMovement = kAnglerCharging;
  if (ClickButton) {
    ClickButton->SetBool("Down", true);
    ClickButton->SetBool("Up", false);
  }
  w.log.debug("OnPointerDown");
  // The copy made by the last release goes now, before the next release overwrites the reference
  // to it.
  if (b) {
    engine().destroy(b);
    b = nullptr;
  }
}

void LongClickButton::Update() {
  World& w = world();
  const float fill = w.LongClickButton.FillLongClick;
  text_.at(FillLongClickText, shown_[0], TextOut::keyOf(fill)).plain(fill).done();
  text_.at(pointerDownTimerText, shown_[1], TextOut::keyOf(pointerDownTimer)).plain(pointerDownTimer).done();
  text_.at(requiredHoldTimeText, shown_[2], TextOut::keyOf(requiredHoldTime)).plain(requiredHoldTime).done();
  text_.at(LineText, shown_[3], TextOut::keyOf(Line)).plain(Line).done();
  text_.at(pointerDownText, shown_[4], pointerDown).add(BoolText(pointerDown)).done();
  // backToCasting clears LongBar, which empties the bar; the early return also stops charging
  // until the next press sets it again.
  if (w.LongClickButton.LongBar == 0) {
    setFill(0);
    return;
  }
  if (!pointerDown) return;
  pointerDownTimer += engine().deltaTime();
  if (pointerDownTimer == requiredHoldTime) {
    if (onLongClick && onLongClick->button)
      for (std::size_t k = 0; k < onLongClick->button->onClick.size(); ++k) onLongClick->button->onClick[k]();
    releaseBookkeeping();
    w.log.debug("Reset");
  } else if (pointerDownTimer > requiredHoldTime) {
    w.log.debug("Many");
    // Past the full hold the bar starts over: with a hold of 1, a timer at 0.99 plus a frame of
    // 0.02 gives 1.01 and drops to 0. A button kept down therefore sweeps the bar repeatedly.
    pointerDownTimer = 0;
  }
  w.LongClickButton.FillLongClick = pointerDownTimer / requiredHoldTime;
  setFill(w.LongClickButton.FillLongClick);
  Line = pointerDownTimer / requiredHoldTime;
  GetMeter = Line * 10;
  // The meter is ten times the fill but at least 5: a fill of 0.3 gives 5, and 0.83 gives 8.3.
  w.SpinClick.Meter = GetMeter < 5 ? 5 : GetMeter;
}

// Recomputes the fill from the timer, so it must run before the grade is drawn. A press let go
// before any Update would otherwise be graded on the fill left by the previous cast.
void LongClickButton::releaseBookkeeping() {
  World& w = world();
  pointerDown = false;
  w.LongClickButton.FillLongClick = pointerDownTimer / requiredHoldTime;
  setFill(w.LongClickButton.FillLongClick);
}

// The perfect band excludes both its ends. On ground 1 a fill of 0.82 draws 5, 6 or 7, a fill of
// 0.3 draws 2, 3 or 0, and a fill of 0.6 draws 4 or 1. A known ground takes exactly one random
// draw and an unknown one takes none; changing that would shift the later results of the same
// random source.
int LongClickButton::DrawGrade(World& w, float f, int ground, bool* perfect) {
  const bool isPerfect = f > 0.8f && f < 0.85f;
  const bool isShort = f < 0.45f;
  if (perfect) *perfect = false;
  if (ground == 1) {
    w.log.debug("200m");
    if (isPerfect) {
      if (perfect) *perfect = true;
      static constexpr int kPerfect[3] = {5, 6, 7};
      return kPerfect[w.random.range(0, 3)];
    }
    if (isShort) {
      static constexpr int kShort[3] = {2, 3, 0};
      return kShort[w.random.range(0, 3)];
    }
    return w.random.range(0, 2) == 1 ? 4 : 1;
  }
  if (ground == 0) {
    w.log.debug("100m");
    if (isPerfect) {
      if (perfect) *perfect = true;
      return w.random.range(0, 2) == 1 ? 0 : 5;
    }
    const int r = w.random.range(0, 2);
    if (isShort) return r == 1 ? 3 : 2;
    return r == 1 ? 4 : 1;
  }
  return -1;
}

void LongClickButton::OnPointerUp() {
  World& w = world();
  if (!pressTaken_) return;
  pressTaken_ = false;
  if (w.LongClickButton.Spawn == 0 && a) {
    b = engine().instantiate(*a);
    w.LongClickButton.Spawn = 1;
  }
  releaseBookkeeping();
  w.log.debug("OnPointerUp");
  if (ClickButton) {
    ClickButton->SetBool("Down", false);
    ClickButton->SetBool("Up", true);
  }
  SetActive(HoldImage, false);
  w.Player.PlayerMovement = kAnglerCastOut;
  bool perfect = false;
  const int grade = DrawGrade(w, w.LongClickButton.FillLongClick, w.DataSave.PlayGameRange, &perfect);
  if (grade < 0) return;
  w.events.emit(GameEvent::Cast);
  if (perfect) w.LongClickButton.EffectNumber = 1;
  w.HookClick.xx = grade;
  // With FishOn at 0, BiteShowing stays false even if CheckHook still reads 0.
  w.HookClick.FishOn = 0;
  w.HookClick.FishTimeHook = 1;
  w.HookClick.aa = 0;
}

// ---------------------------------------------------------------- route followers

void RouteFollower::resetRoute() {
  routeToGo = 0;
  tParm = 0;
  speedModifier = 1;
  coroutineAllowed = true;
}

// Keeps one routine running at a time: GoByTheRoute clears coroutineAllowed before it travels, and
// nextRoute sets it again at the end.
void RouteFollower::followIfReady(Controller& self) {
  if (!coroutineAllowed || routes.empty()) return;
  if (tParm >= 1) {
    // A run with nothing left to travel ends at once: step on without a routine.
    nextRoute();
    return;
  }
  self.StartCoroutine(GoByTheRoute(self, routeToGo));
}

void RouteFollower::nextRoute() {
  // With three routes the index runs 0, 1, 2 and back to 0.
  routeToGo += 1;
  if (routeToGo > static_cast<int>(routes.size()) - 1) routeToGo = 0;
  // Left at 1: later routes end at once, so only the first is travelled.
  tParm = 1;
  coroutineAllowed = true;
}

Routine RouteFollower::GoByTheRoute(Controller& self, int routeNumber) {
  coroutineAllowed = false;
  GameObject* route = routeNumber >= 0 && routeNumber < static_cast<int>(routes.size())
                          ? routes[static_cast<std::size_t>(routeNumber)]
                          : nullptr;
  // A null route or one with fewer than four children is not travelled; control falls through to
  // nextRoute. The control points are read once, so moving them during the run does not bend the
  // path.
  if (route && route->children().size() >= 4) {
    const Vec2 p0 = route->children()[0]->worldPos(), p1 = route->children()[1]->worldPos(),
               p2 = route->children()[2]->worldPos(), p3 = route->children()[3]->worldPos();
    while (tParm < 1) {
      tParm += self.engine().deltaTime() * speedModifier;
      const float t = tParm, u = 1 - t;
      // Cubic Bezier weights, which sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
      const Vec2 p = p0 * (u * u * u) + p1 * (3 * t * u * u) + p2 * (3 * t * t * u) + p3 * (t * t * t);
      posX = p.x;
      posY = p.y;
      self.gameObject().setWorldPos(p);
      co_await WaitForEndOfFrame{};
    }
  }
  nextRoute();
}

void BaitFollow::Describe(ClassBuilder<BaitFollow>& b) {
  HD_FIELDS(b, BaitFollow, routes, routeToGo, tParm, speedModifier, coroutineAllowed, posX, posY, b)
}

void BaitFollow::OnTriggerEnter2D(GameObject& other) {
  if (other.tag != "Water") return;
  world().log.debug("Water");
  world().events.emit(GameEvent::Splash);
  if (b && !b->destroyed()) {
    engine().destroy(b);
    b = nullptr;
  }
}

void BaitOnFish::Describe(ClassBuilder<BaitOnFish>& b) {
  HD_FIELDS(b, BaitOnFish, routes, routeToGo, tParm, speedModifier, coroutineAllowed, posX, posY, b)
}

void BaitOnFish::OnTriggerEnter2D(GameObject& other) {
  if (other.tag != "Player") return;
  world().log.debug("Player");
  // GetNewFish is raised only while b still exists, so touching the player again does not report a
  // second fish.
  if (b && !b->destroyed()) {
    world().BaitOnFish.GetNewFish = 1;
    engine().destroy(b);
    b = nullptr;
  }
}

// ---------------------------------------------------------------- float

void Float::Describe(ClassBuilder<Float>& b) { HD_FIELDS(b, Float, FloatAnim, bob, dip) }

void Float::Start() {
  FloatAnim = &gameObject();
  trigger_.set(FloatAnim, false);
  home_ = gameObject().localPos;
}

void Float::Update() {
  const World& w = world();
  const int state = w.Player.PlayerMovement;
  // Rides the swell, and goes under while a fish tugs at the bait.
  const auto t = static_cast<float>(engine().time().time);
  const bool biting = BiteShowing(w);
  // The tug swings between 0.6 and 1.0 of dip, so a dip of 10 holds the float 6 to 10 pixels
  // under. The height is worked out from home_ each time, so the motion never adds up to a drift.
  const float tug = biting ? dip * (0.8f + 0.2f * std::sin(t * 18.0f)) : 0.0f;
  gameObject().localPos.y = home_.y + bob * std::sin(t * 2.4f) + tug;
  GameObject* anim = FloatAnim;
  if (state == kAnglerLanded || state == kAnglerFailed) {
    out_.set(anim, true);
    trigger_.set(anim, false);
    hook_.set(anim, false);
    return;
  }
  out_.set(anim, false);
  hook_.set(anim, w.HookClick.CheckHook == kBiteShowing || w.HookClick.CheckHook == kBiteStruck);
}

void Float::OnTriggerEnter2D(GameObject& other) {
  if (other.tag != "Bait") return;
  World& w = world();
  w.log.debug("Bait");
  // BiteShowing needs this stage, so no bite can show before the bait has reached the float.
  w.GameController.ChangeRodButton = kRodHook;
  trigger_.set(FloatAnim, true);
}

// ---------------------------------------------------------------- waypoints

void FollowThePath::Describe(ClassBuilder<FollowThePath>& b) { HD_FIELDS(b, FollowThePath, waypoints, moveSpeed) }

void FollowThePath::Start() {
  // The index lives in the world, which outlasts the scene, so a new mover starts at the waypoint
  // the index already names.
  const int i = world().FollowThePath.waypointIndex;
  if (i >= 0 && i < static_cast<int>(waypoints.size()) && waypoints[static_cast<std::size_t>(i)])
    gameObject().setWorldPos(waypoints[static_cast<std::size_t>(i)]->worldPos());
}

void FollowThePath::Update() {
  int& index = world().FollowThePath.waypointIndex;
  // After the last waypoint the index equals the list's size, and the mover rests until something
  // sets it back.
  if (index < 0 || index >= static_cast<int>(waypoints.size())) return;
  GameObject* target = waypoints[static_cast<std::size_t>(index)];
  if (!target) return;
  const Vec2 to = target->worldPos();
  const Vec2 from = gameObject().worldPos();
  const Vec2 d = to - from;
  const float dist = std::sqrt(d.x * d.x + d.y * d.y);
  const float step = moveSpeed * engine().deltaTime();
  // Within one step the mover lands exactly on the target, so it cannot overshoot and the arrival
  // test below succeeds. At speed 2 and a frame of 0.05 the step is 0.1, so a distance of 0.08
  // snaps. This branch also takes a distance of 0, which keeps the division out of it.
  const Vec2 next = dist <= step ? to : from + d * (step / dist);
  gameObject().setWorldPos(next);
  const Vec2 left = to - next;
  if (std::sqrt(left.x * left.x + left.y * left.y) < 0.00001f) index += 1;
}

}  // namespace hd

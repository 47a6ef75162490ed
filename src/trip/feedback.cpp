/*
 * Watches World state and game time and turns them into messages, splashes and small motions. The
 * notice and the splashes store the last values they saw, first set in Start, so they react to
 * changes and not to a lasting state. Fade and Sway work out their position from a starting point
 * and the time, while Tumble adds to its angle each frame.
 */
#include "trip/feedback.h"

#include <cmath>

#include "engine/engine.h"
#include "state/world.h"
#include "trip/catalog.h"

namespace hd {

void TripNotice::Describe(ClassBuilder<TripNotice>& b) { HD_FIELDS(b, TripNotice, message, seconds) }

void TripNotice::Start() {
  // Failures of an earlier trip are not news.
  seen_ = world().Player.Failures;
  SetActive(message, false);
}

void TripNotice::Update() {
  const World& w = world();
  const double now = engine().time().time;
  // Several failures between two frames show as one message, and a failure while the message is up
  // restarts its time.
  if (w.Player.Failures != seen_) {
    seen_ = w.Player.Failures;
    SetText(message, failureText(w.Player.FailCause));
    SetActive(message, true);
    hideAt_ = now + seconds;
  } else if (now >= hideAt_) {
    SetActive(message, false);
  }
}

void TripSplashes::Describe(ClassBuilder<TripSplashes>& b) { HD_FIELDS(b, TripSplashes, splash, at, made) }

void TripSplashes::Start() {
  const World& w = world();
  stage_ = w.GameController.ChangeRodButton;
  check_ = BiteShowing(w) ? 0 : 2;
  movement_ = w.Player.PlayerMovement;
}

void TripSplashes::Update() {
  const World& w = world();
  const int stage = w.GameController.ChangeRodButton, check = BiteShowing(w) ? 0 : 2,
            movement = w.Player.PlayerMovement;
  // Each test needs the old value, so the stored ones are replaced only afterwards. Two changes in
  // the same frame make one splash.
  const bool baitIn = stage == 1 && stage_ != 1;
  const bool bite = check == 0 && check_ != 0;
  const bool landed = movement == 6 && movement_ != 6;
  stage_ = stage;
  check_ = check;
  movement_ = movement;
  if (baitIn || bite || landed) Splash();
}

void TripSplashes::Splash() {
  // Counted before the references are checked, so the number is the same in a scene without a
  // splash picture.
  ++made;
  if (!splash || !at) return;
  GameObject* s = engine().instantiate(*splash, &gameObject());
  s->setWorldPos(at->worldPos());
  s->SetActive(true);
}

void Fade::Describe(ClassBuilder<Fade>& b) { HD_FIELDS(b, Fade, life, rise) }

void Fade::Start() {
  born_ = engine().time().time;
  startY_ = gameObject().worldPos().y;
}

void Fade::Update() {
  GameObject& o = gameObject();
  // A life of 0 or less counts as finished, which avoids the division and removes the object on
  // its first Update.
  const float t = life > 0 ? static_cast<float>((engine().time().time - born_) / life) : 1;
  if (t >= 1) {
    engine().destroy(&o);
    return;
  }
  Vec2 p = o.worldPos();
  // A smaller y is higher. With life 0.6 and rise 30, after 0.3 s the picture is 15 pixels up and
  // its alpha is 127.
  p.y = startY_ - rise * t;
  o.setWorldPos(p);
  if (o.image) o.image->color.a = static_cast<std::uint8_t>(255 * (1 - t));
}

void Sway::Describe(ClassBuilder<Sway>& b) { HD_FIELDS(b, Sway, dx, dy, speed, phase) }

void Sway::Start() { home_ = gameObject().localPos; }

void Sway::Update() {
  const float a = static_cast<float>(engine().time().time) * speed + phase;
  gameObject().localPos = {home_.x + dx * std::sin(a), home_.y + dy * std::cos(a)};
}

void Tumble::Describe(ClassBuilder<Tumble>& b) { HD_FIELDS(b, Tumble, degreesPerSecond) }

void Tumble::Update() {
  GameObject& o = gameObject();
  o.rotation = std::fmod(o.rotation + degreesPerSecond * engine().deltaTime(), 360.0f);
}

}  // namespace hd

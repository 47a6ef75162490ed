/*
 * Shows the trip's state on screen: a timed failure message, splashes, small moving decorations,
 * and a rod and line that strain during the fight. The notice and the splashes compare the world
 * with what they last saw, so their Start has to take a first snapshot or old state would count as
 * news. The world's records are only read here.
 */
#include "trip/feedback.h"

#include <cmath>

#include "engine/engine.h"
#include "state/trip_states.h"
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
  // The count is compared, not the cause, so two missed bites in a row each show. A new failure
  // also restarts the hiding time.
  if (w.Player.Failures != seen_) {
    seen_ = w.Player.Failures;
    if (const std::string_view id = failureText(w.Player.FailCause); id.empty())
      SetText(message, "");
    else
      SetTextId(message, id);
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
  check_ = BiteShowing(w) ? kBiteShowing : kNoBite;
  movement_ = w.Player.PlayerMovement;
}

void TripSplashes::Update() {
  const World& w = world();
  const int stage = w.GameController.ChangeRodButton, check = BiteShowing(w) ? kBiteShowing : kNoBite,
            movement = w.Player.PlayerMovement;
  const bool baitIn = stage == kRodHook && stage_ != kRodHook;
  const bool bite = check == kBiteShowing && check_ != kBiteShowing;
  const bool landed = movement == kAnglerLanded && movement_ != kAnglerLanded;
  // The snapshot is renewed on each update, splash or not, so a state that lasts splashes only on
  // entry. Several changes at once make a single splash.
  stage_ = stage;
  check_ = check;
  movement_ = movement;
  if (baitIn || bite || landed) Splash();
}

void TripSplashes::Splash() {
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
  // A life of 0 or less counts as already over, which avoids the division and removes the object
  // on its first update.
  const float t = life > 0 ? static_cast<float>((engine().time().time - born_) / life) : 1;
  if (t >= 1) {
    engine().destroy(&o);
    return;
  }
  Vec2 p = o.worldPos();
  // With a life of 2 and a rise of 30, after one second t is 0.5: the object is 15 higher and its
  // alpha is 127.
  p.y = startY_ - rise * t;
  o.setWorldPos(p);
  if (o.image) o.image->color.a = static_cast<std::uint8_t>(255 * (1 - t));
}

void Sway::Describe(ClassBuilder<Sway>& b) { HD_FIELDS(b, Sway, dx, dy, speed, phase) }

void Sway::Start() { home_ = gameObject().localPos; }

void Sway::Update() {
  const float a = static_cast<float>(engine().time().time) * speed + phase;
  // Placed from home_ and the clock, not from the last position, so uneven frames cause no drift.
  gameObject().localPos = {home_.x + dx * std::sin(a), home_.y + dy * std::cos(a)};
}

void Tumble::Describe(ClassBuilder<Tumble>& b) { HD_FIELDS(b, Tumble, degreesPerSecond) }

void Tumble::Update() {
  GameObject& o = gameObject();
  o.rotation = std::fmod(o.rotation + degreesPerSecond * engine().deltaTime(), 360.0f);
}

void LineTension::Describe(ClassBuilder<LineTension>& b) { HD_FIELDS(b, LineTension, rods, tip, line, bend, shake) }

// Tension is what the line has lost: a lineTime of 0.25 gives 0.75. It is 0 outside the reel stage
// or with an empty meter, which straightens the rod again.
float LineTension::tensionOf(const World& w) {
  if (w.GameController.ChangeRodButton != kRodReel || !(w.SpinClick.Meter > 0)) return 0;
  const float t = 1 - w.SpinClick.lineTime;
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}

void LineTension::Start() {
  if (tip) tipHome_ = tip->localPos;
  if (line && line->line) lineHome_ = line->line->color;
  homed_ = true;
}

void LineTension::Update() {
  if (!homed_) return;
  const float tension = tensionOf(world());
  // The rod's tip is bent with the rod: its offset from the rod turns with it.
  const float degrees = bend * tension;
  const float a = degrees * 3.14159265f / 180;
  Vec2 tipAt = tipHome_;
  for (const ObjectRef& r : rods) {
    if (!r) continue;
    // Inactive rods are turned as well, but only an active one moves the tip.
    r->rotation = -degrees;  // clockwise on screen, towards the sea
    if (degrees == 0 || !r->activeSelf() || !tip) continue;
    const Vec2 c = r->localPos, off{tipHome_.x - c.x, tipHome_.y - c.y};
    tipAt = {c.x + off.x * std::cos(a) - off.y * std::sin(a), c.y + off.x * std::sin(a) + off.y * std::cos(a)};
  }
  if (tension > 0) {
    const float t = static_cast<float>(engine().time().time);
    // Squaring keeps the shake faint until late: half tension gives a quarter of it.
    const float amp = shake * tension * tension;
    tipAt.x += amp * std::sin(t * 97.0f);
    tipAt.y += amp * std::sin(t * 131.0f + 1.3f);
  }
  if (tip) tip->localPos = tipAt;
  if (line && line->line) {
    // From the line's own colour to a warning red as the strength runs out.
    const float k = tension < 0.3f ? 0 : (tension - 0.3f) / 0.7f;
    auto mix = [&](std::uint8_t from, std::uint8_t to) {
      return static_cast<std::uint8_t>(static_cast<float>(from) +
                                       (static_cast<float>(to) - static_cast<float>(from)) * k);
    };
    line->line->color = {mix(lineHome_.r, 255), mix(lineHome_.g, 70), mix(lineHome_.b, 50), lineHome_.a};
    line->line->width = 2 + tension;
  }
}

}  // namespace hd

/*
 * Turns the shared World state into animator flags, visible objects and colours, frame by frame.
 * The actors mostly meet through World rather than by calling each other: BackClick writes
 * PlayerSkewBack on press and release, and Rod reads it in its Update to choose its spin flags.
 * CatHarth also writes back, clearing the request it has just shown. The clouds work differently:
 * the generator spawns them, lists them and moves them from its own Update, so its Start must
 * record the start point before the spawn loop uses it.
 */
#include "trip/props.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "engine/engine.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"

namespace hd {

// Levels 1 and 2 raise their own flag and leave the other as it stands, so a badge that goes from
// 1 to 2 keeps Bronze raised along with Gold. Any other level lowers both.
template <int N>
void FishBadge<N>::Update() {
  GameObject& o = this->gameObject();
  const int level = fishLevel(this->world(), N);
  if (level == 1) {
    bronze_.set(&o, true);
  } else if (level == 2) {
    gold_.set(&o, true);
  } else {
    gold_.set(&o, false);
    bronze_.set(&o, false);
  }
}

void registerFishBadges(Registry& r) {
  [&r]<int... I>(std::integer_sequence<int, I...>) {
    (r.add<FishBadge<I + 1>>(), ...);
  }(std::make_integer_sequence<int, kFishCount>{});
}

void FishBar::Describe(ClassBuilder<FishBar>& b) { HD_FIELDS(b, FishBar, animator) }
void FishBar::Update() {
  // FishOn is up while c is 0 and down while it is 1; any other value leaves the last flag
  // standing.
  const int c = world().fishTriggerScript.c;
  if (c == 0 || c == 1) fishOn_.set(animator, c == 0);
}

void BarScript::Describe(ClassBuilder<BarScript>& b) { HD_FIELDS(b, BarScript, animator, strong, weak, critical) }
void BarScript::Update() {
  const float line = world().SpinClick.lineTime;
  // The edges belong to the band above them: 0.3 is already weak and 0.7 already strong. A
  // lineTime of 0.5 gives band 1, with both flags down.
  const bool red = line < 0.3f, full = line >= 0.7f;
  const int band = red ? 2 : full ? 0 : 1;
  GameObject& o = gameObject();
  // The flags and the colour change only with the band (a colour set from
  // elsewhere is put back too).
  if (band == band_ && (!o.image || o.image->color == shown_)) return;
  band_ = band;
  animator->SetBool("Color2", red);
  animator->SetBool("Color1", full);
  if (!o.image) return;
  if (auto c = parseColor(red ? critical : full ? strong : weak)) o.image->color = *c;
  // Keeps the colour really in place, not the one asked for, so a malformed text is not parsed
  // again on every frame.
  shown_ = o.image->color;
}

void Frame::Describe(ClassBuilder<Frame>& b) { HD_FIELDS(b, Frame, animator, ring) }
void Frame::Update() {
  hook_.set(animator, world().HookClick.CheckHook == kBiteShowing);
  SetActive(ring, BiteShowing(world()));
}

void Effect::Describe(ClassBuilder<Effect>& b) { HD_FIELDS(b, Effect, animator, popup, seconds) }
void Effect::Start() {
  animator = &gameObject();
  SetActive(popup, false);
}
// The popup opens only on the change from off to on, which is why on_ is stored last. With seconds
// at 1.5, a change at time 10 hides it from 11.5 on, even if EffectNumber is still 1; it must
// leave 1 for an Update before the popup can open again.
void Effect::Update() {
  const bool on = world().LongClickButton.EffectNumber == 1;
  effect_.set(animator, on);
  const double now = engine().time().time;
  if (on && !on_) {
    SetActive(popup, true);
    hideAt_ = now + seconds;
  } else if (!on || now >= hideAt_) {
    SetActive(popup, false);
  }
  on_ = on;
}

void CatHarth::Describe(ClassBuilder<CatHarth>& b) { HD_FIELDS(b, CatHarth, animator) }
void CatHarth::Update() {
  // A reference into World, so the reset below reaches the shared request. The flag and the event
  // have to use the value before it is cleared; the next Update then lowers Harth unless the
  // request was made again.
  int& on = world().CatHarth.CatHarthOn;
  harth_.set(animator, on == 1);
  if (on == 1) world().events.emit(GameEvent::Cat);
  if (on == 1) on = 0;  // the signal lasts one frame
}

void Rod::Describe(ClassBuilder<Rod>& b) { HD_FIELDS(b, Rod, animator) }
namespace {
// The rod's flags, as bits of its flag names.
constexpr unsigned kHold = 1u << 0, kPitch = 1u << 1, kFishOn = 1u << 2, kHook = 1u << 3, kIdleSpin = 1u << 4,
                   kIdleSpining = 1u << 5, kBackSpin = 1u << 6, kBackSpining = 1u << 7, kGetFish = 1u << 8,
                   kBroken = 1u << 9;
// Entry i names bit i of the constants above, so the two lists must keep the same order and
// length.
constexpr std::array<std::string_view, 10> kRodFlags{"Hold",        "Pitch",    "FishOn",      "Hook",    "IdleSpin",
                                                     "IdleSpining", "BackSpin", "BackSpining", "GetFish", "Broken"};
}  // namespace

std::span<const std::string_view> Rod::flagNames() { return kRodFlags; }

// Each case names the flags to raise and those to lower; a flag in neither set keeps its value.
// Charging, for example, leaves Pitch alone. Cases that settle the flags return, and a break leads
// to the general reset at the end.
void Rod::Update() {
  const World& w = world();
  const int state = w.Player.PlayerMovement, skew = w.Player.PlayerSkewBack;
  constexpr unsigned kSpins = kIdleSpin | kIdleSpining | kBackSpin | kBackSpining;
  auto apply = [&](unsigned on, unsigned off) { flags_.apply(animator, on, off); };
  switch (state) {
    case kAnglerCharging:
      apply(kHold, kBroken);
      return;
    case kAnglerCastOut: {
      const bool fishOn = w.HookClick.FishOn != 0;
      apply(kHold | kPitch | (fishOn ? kFishOn : 0), fishOn ? 0 : kFishOn);
      return;
    }
    case kAnglerStrike:
      apply(kHook, kHold | kPitch | kFishOn);
      return;
    case kAnglerReeling:
      if (skew == 0) {
        // The raised bit is masked out of kSpins so that no flag is asked to go up and down in the
        // same call.
        apply(kIdleSpin, kHold | kPitch | kHook | (kSpins & ~kIdleSpin));
        return;
      }
      if (skew == 1) {
        apply(kBackSpin, kHold | kPitch | kHook | kIdleSpin | kBackSpining);
        return;
      }
      break;
    case kAnglerReelHeld:
      if (skew == 0) {
        apply(kIdleSpining, kSpins & ~kIdleSpining);
        return;
      }
      if (skew == 1) {
        apply(kBackSpining, kSpins & ~kBackSpining);
        return;
      }
      break;
    case kAnglerLanded:
      apply(kGetFish, kSpins);
      return;
    default:
      break;
  }
  // Reached by states without a case, and by reeling with a skew other than 0 or 1. Broken is left
  // out of this set because the failed state raises it while lowering the rest; otherwise it is
  // lowered too.
  const unsigned all = kHold | kPitch | kFishOn | kHook | kSpins | kGetFish;
  apply(state == kAnglerFailed ? kBroken : 0, state == kAnglerFailed ? all : all | kBroken);
}

void Giftbox::Describe(ClassBuilder<Giftbox>& b) { HD_FIELDS(b, Giftbox, animator) }
void Giftbox::Start() {
  animator = &gameObject();
  animator->SetBool("Open", false);
}
// The latest object to enter decides: one tagged Score opens the box and any other closes it.
void Giftbox::OnTriggerEnter2D(GameObject& other) { animator->SetBool("Open", other.tag == "Score"); }

void RodScript::Describe(ClassBuilder<RodScript>& b) { HD_FIELDS(b, RodScript, Rod1, Rod2) }
void RodScript::Start() {
  // Read once at Start, so a later change of RodChange shows only when Start runs again.
  const bool upgraded = world().DataSave.RodChange == 1;
  SetActive(Rod2, upgraded);
  SetActive(Rod1, !upgraded);
}

void BackClick::Describe(ClassBuilder<BackClick>&) {}
void BackClick::OnPointerDown() { world().Player.PlayerSkewBack = 1; }
void BackClick::OnPointerUp() { world().Player.PlayerSkewBack = 0; }

void CloudGeneratorScript::Describe(ClassBuilder<CloudGeneratorScript>& b) {
  HD_FIELDS(b, CloudGeneratorScript, clouds, spawnInterval, endPoint, worldUnit, startX, startY)
}

void CloudGeneratorScript::Start() {
  const Vec2 p = gameObject().worldPos();
  startX = p.x;
  startY = p.y;
  // Fills the sky at once with ten clouds, at offsets 0, 5 .. 45 world units. With worldUnit 40
  // they stand 200 pixels apart.
  for (int k = 0; k <= 45; k += 5) SpawnCloud({p.x + static_cast<float>(k) * worldUnit, p.y});
  StartCoroutine(SpawnLoop());
}

Routine CloudGeneratorScript::SpawnLoop() {
  for (;;) {
    // Waits before spawning, since Start has already put a cloud at the start point.
    co_await WaitForSeconds{spawnInterval};
    SpawnCloud({startX, startY});
  }
}

void CloudGeneratorScript::SpawnCloud(Vec2 at) {
  // Leaves before the draw, which needs at least one template to index.
  if (clouds.empty()) return;
  World& w = world();
  GameObject* tmpl = clouds[static_cast<std::size_t>(w.random.range(0, static_cast<int>(clouds.size())))];
  if (!tmpl) return;
  // Under the generator, so clouds stay behind the controls in draw order.
  GameObject* cloud = engine().instantiate(*tmpl, &gameObject());
  // Screen y points down: "up to 3 units higher" is a smaller y.
  const float dy = w.random.range(-1.0f, 3.0f);
  cloud->setWorldPos({at.x, at.y - dy * worldUnit});
  // A template without a CloudScript is still placed, but it is not listed and so does not drift.
  if (auto* script = cloud->get<CloudScript>()) {
    script->speed = w.random.range(0.1f, 0.2f) * worldUnit;
    script->endPosX = endPoint ? endPoint->worldPos().x : at.x;
    spawned_.push_back({cloud, script});
  }
}

void CloudScript::Describe(ClassBuilder<CloudScript>& b) { HD_FIELDS(b, CloudScript, speed, endPosX) }

// Each cloud moves as its own update would have, and at the same point of
// the frame: the clouds are the generator's children, next after it in
// update order, and kept in the order they were spawned.
void CloudGeneratorScript::Update() {
  // Must come before the loop: script is a raw pointer, usable only while the cloud's object
  // exists. The erase keeps the remaining clouds in order.
  std::erase_if(spawned_, [](const Spawned& s) { return !s.object; });
  GameObject& self = gameObject();
  const Vec2 origin = self.worldPos();
  const float dt = engine().deltaTime();
  for (const Spawned& s : spawned_) {
    CloudScript& c = *s.script;
    // The conditions under which a cloud's own update would run, checked here because the
    // generator moves it.
    if (c.started() && !c.destroyed() && c.enabled && s.object->activeInHierarchy()) c.drift(self, origin, dt);
  }
}

void CloudScript::drift(const GameObject& generator, Vec2 origin, float dt) {
  GameObject& o = gameObject();
  // worldPos and setWorldPos work these out, with the generator's place found
  // once a frame (under a root generator the sums are the same).
  const bool child = o.parent() == &generator;
  // For a child of a root generator, the world place is the local one plus origin. A generator
  // with a parent, or a cloud moved elsewhere, takes the general route.
  Vec2 p = child && !generator.parent() ? o.localPos + origin : o.worldPos();
  p.x += speed * dt;
  if (child)
    o.localPos = p - origin;
  else
    o.setWorldPos(p);
  if (p.x > endPosX) engine().destroy(&o);
}

}  // namespace hd

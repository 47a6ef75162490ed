/*
 * Holds the trip clock, the tank icon's signal and two small decision controls. Timer counts down
 * and asks GameController once to end the trip. TankIconBar turns the shared TankGetFish into an
 * animation flag and clears it after half a second. Releases go through GameController, while
 * Reset changes the shared state itself.
 */
#include "trip/outcome.h"

#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "state/trip_states.h"
#include "state/world.h"
#include "trip/catalog.h"
#include "trip/game_controller.h"

namespace hd {

void Timer::Describe(ClassBuilder<Timer>& b) { HD_FIELDS(b, Timer, timeValue, minutes, seconds, timerText, Backhome) }

// Five minutes for ground 0 and seven for ground 1; another ground keeps the value the scene gave.
void Timer::Start() {
  const int ground = world().DataSave.PlayGameRange;
  if (ground == 0) timeValue = 300;
  if (ground == 1) timeValue = 420;
}

void Timer::Update() {
  // The first trip's help is read on the trip's own time otherwise.
  const GameController* trip = Backhome;
  const bool helpOpen = trip && trip->FirstGameUI && trip->FirstGameUI->activeInHierarchy();
  if (timeValue <= 0)
    timeValue = 0;
  else if (!helpOpen)
    timeValue -= engine().deltaTime();
  // The last step can take timeValue below 0 until the next frame corrects it; the clock must not
  // show that.
  const float t = timeValue < 0 ? 0 : timeValue;
  minutes = std::floor(t / 60);
  seconds = std::floor(std::fmod(t, 60.0f));
  const int m = static_cast<int>(minutes), s = static_cast<int>(seconds);
  // Minutes fill the upper 32 bits and seconds the lower, so a change in either gives a new key.
  const std::uint64_t clock = (std::uint64_t{static_cast<std::uint32_t>(m)} << 32) | static_cast<std::uint32_t>(s);
  text_.at(timerText, clockShown_, clock).pad2(m).add(":").pad2(s).done();
  if (minutes > 0) return;
  if (seconds > 0) {
    if (timerText && timerText->label) timerText->label->setColor(Color{220, 30, 30, 255});
    return;
  }
  // Reached once less than a full second is left, when the clock reads 00:00; ended_ keeps later
  // frames from asking again.
  if (ended_) return;
  ended_ = true;
  if (Backhome) Backhome->BackEndgame();
  world().log.debug("Lost time");
}

void TankIconBar::Describe(ClassBuilder<TankIconBar>& b) { HD_FIELDS(b, TankIconBar, animator) }

void TankIconBar::Start() { animator = &gameObject(); }

Routine TankIconBar::ClearSignal() {
  co_await WaitForSeconds{0.5};
  world().TankIconBar.TankGetFish = 0;
  clearing_ = false;
}

void TankIconBar::Update() {
  const bool on = world().TankIconBar.TankGetFish == 1;
  getFish_.set(animator, on);
  // The signal stays on for many frames, and clearing_ stops each of them from starting another
  // ClearSignal.
  if (on && !clearing_) {
    clearing_ = true;
    StartCoroutine(ClearSignal());
  }
}

void NoneClick::Describe(ClassBuilder<NoneClick>&) {}

void NoneClick::OnPointerUp() {
  if (auto* gc = engine().findObjectOfType<GameController>()) gc->Release();
}

void ResetButton::Describe(ClassBuilder<ResetButton>& b) { HD_OPS(b, ResetButton, Release, Reset) }

void ResetButton::Release() {
  if (auto* gc = engine().findObjectOfType<GameController>()) gc->Release();
}

void ResetButton::Reset() {
  World& w = world();
  if (!CatchDecidable(w)) return;
  backToCasting(w, kAnglerIdle);
  w.Player.FishWeighed = 0;
  w.TankIconBar.TankGetFish = 1;
  // Counts towards the full tank that GameController::Update checks, as a kept fish does.
  AddTo(w.GameController.PlayerTank, 1);
}

}  // namespace hd

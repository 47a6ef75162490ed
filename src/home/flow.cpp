/*
 * Moves the player between the title, home, trip and end-of-day scenes. Button operations start a
 * load directly, while LevelLoader first counts down in Update and then starts the change to Game.
 * LevelLoader and LoadBackHome each latch a flag so that their change starts once. Load100 only
 * dresses its scene from the saved state.
 */
#include "home/flow.h"

#include <charconv>
#include <cmath>

#include "engine/engine.h"
#include "home/decor.h"
#include "home/scene_change.h"
#include "services/screenshots.h"
#include "services/services.h"
#include "state/world.h"

namespace hd {

// ---- title

void MainController::Describe(ClassBuilder<MainController>& b) {
  HD_OPS(b, MainController, StartGame, Quit, OnButtonShowLeaderboard)
}

void MainController::StartGame() { StartCoroutine(LoadAsyncRoutine(*this, "Home")); }

void MainController::Quit() { engine().requestQuit(); }

void MainController::OnButtonShowLeaderboard() {
  world().log.debug("showing leaderboard");
  if (world().services) world().services->games().showLeaderboard(world().settings.leaderboard_id);
}

// ---- loading screen

void LevelLoader::Describe(ClassBuilder<LevelLoader>& b) { HD_FIELDS(b, LevelLoader, transition, timeDelay, DelayText) }

void LevelLoader::Start() {
  // Replaces any wired value: the delay is a fraction that falls from 1 to 0, not a number of
  // seconds.
  timeDelay = 1.0f;
  showCountdown();
}

// Rounds up, so a number stays until its second has fully passed: 0.5 gives ceil(2.5) = 3, and
// 0.01 still gives 1. The negated test sends NaN to 0 too, and the upper clamp comes before the
// cast so that a huge value cannot overflow the int.
int LevelLoader::SecondsLeft(float timeDelay) {
  if (!(timeDelay > 0)) return 0;
  const float seconds = std::ceil(timeDelay * kSeconds);
  return seconds >= kSeconds ? kSeconds : seconds < 1 ? 1 : static_cast<int>(seconds);
}

void LevelLoader::showCountdown() {
  // The player sees whole seconds, 5 .. 1; the transition second shows none.
  const int left = SecondsLeft(timeDelay);
  // The text is rewritten only when the whole second changes, not on each frame.
  if (left == shown_) return;
  shown_ = left;
  if (left == 0) {
    SetText(DelayText, "");
    return;
  }
  auto [end, ec] = std::to_chars(buf_, buf_ + sizeof buf_ - 1, left);
  if (ec == std::errc()) SetText(DelayText, std::string_view(buf_, static_cast<std::size_t>(end - buf_)));
}

void LevelLoader::Update() {
  if (timeDelay > 0) {
    timeDelay -= engine().deltaTime() / kSeconds;
    showCountdown();
  }
  if (timeDelay <= 0 && !loading_) {
    loading_ = true;
    StartCoroutine(ChangeSceneRoutine(*this, "Game", SceneChange{transition, nullptr, nullptr, true}));
  }
}

void Load100::Describe(ClassBuilder<Load100>& b) {
  HD_FIELDS(b, Load100, CatLoading, FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, FestivalMake, Kitchen, RodBoat,
            Tank, Engine)
}

void Load100::Start() {
  const auto& d = world().DataSave;
  // CatLoading shows only while none of the four survey flags is 1.
  SetActive(CatLoading, !(d.Survey1 == 1 || d.Survey2 == 1 || d.Survey3 == 1 || d.Survey4 == 1));
  DressHarbour(world(), HarbourDecor{FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, &Kitchen, &RodBoat, &Tank,
                                     &Engine, nullptr});
  SetActive(FestivalMake, IsFestivalEve(world().HomeController.Endofday));
}

// ---- trip return

void LoadBackHome::Describe(ClassBuilder<LoadBackHome>& b) {
  HD_FIELDS(b, LoadBackHome, transition)
  HD_OPS(b, LoadBackHome, BackHome)
}

void LoadBackHome::BackHome() {
  // The trip may ask on every frame while an ending holds; only the first counts.
  if (started_) return;
  started_ = true;
  StartCoroutine(ChangeSceneRoutine(*this, "Endday", SceneChange{transition, nullptr, nullptr, true}));
}

// ---- generic scene button

void SceneSwitcherButton::Describe(ClassBuilder<SceneSwitcherButton>& b) {
  HD_FIELDS(b, SceneSwitcherButton, targetScene, switchButton)
}

void SceneSwitcherButton::Awake() {
  switchButton = gameObject().button ? &gameObject() : nullptr;
  if (!switchButton) return;
  // Both lists are emptied first, so the handler added below is the only one in them and a
  // repeated Awake cannot stack copies.
  switchButton->button->onClick.clear();
  switchButton->button->wiring.clear();
  Ref<Controller> self(this);
  switchButton->button->onClick.push_back([self] {
    // The target is read at the click, so a later change to targetScene counts.
    if (auto* me = static_cast<SceneSwitcherButton*>(self.get())) me->engine().loadScene(me->targetScene);
  });
}

// ---- screenshot hook

void GameHandler::Describe(ClassBuilder<GameHandler>& b) { HD_OPS(b, GameHandler, TakeCap) }

void GameHandler::TakeCap() { ScreenshotHandler::TakeScreenShot_Static(world(), 500, 500); }

}  // namespace hd

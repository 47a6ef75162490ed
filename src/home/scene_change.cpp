/*
 * Provides two coroutines that request an asynchronous scene load and poll it once per frame until
 * it is done.
 */
#include "home/scene_change.h"

#include <algorithm>

#include "engine/engine.h"

namespace hd {

// The scene name and options are taken by value because the coroutine outlives the call; owner is
// a reference and must last until the load ends.
Routine ChangeSceneRoutine(Controller& owner, std::string scene, SceneChange how) {
  if (how.transition) how.transition->SetTrigger("Start");
  if (how.wait) co_await WaitForSeconds{1.0};
  auto op = owner.engine().loadSceneAsync(scene);
  if (how.loadingScreen) how.loadingScreen->SetActive(true);
  while (!op->isDone) {
    // Maps progress 0 to 0.9 onto the full bar: 0.45 gives 0.5, and anything from 0.9 up gives 1.
    if (how.progress && how.progress->slider) how.progress->slider->setValue(std::clamp(op->progress / 0.9f, 0.f, 1.f));
    co_await NextFrame{};
  }
}

Routine LoadAsyncRoutine(Controller& owner, std::string scene) {
  auto op = owner.engine().loadSceneAsync(scene);
  while (!op->isDone) co_await NextFrame{};
}

}  // namespace hd

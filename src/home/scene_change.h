#pragma once
// The shared scene-change routine: fire the transition's "Start" trigger,
// wait one second, load the next scene asynchronously and poll it each
// frame, showing a loading screen and its progress bar where there is one.
#include <string>

#include "engine/controller.h"

namespace hd {

struct SceneChange {
  ObjectRef transition;     // animator with the "Start" trigger
  ObjectRef loadingScreen;  // shown once the load is requested
  ObjectRef progress;       // slider: progress / 0.9, clamped
  bool wait = true;         // the 1-second wait after the trigger
};

Routine ChangeSceneRoutine(Controller& owner, std::string scene, SceneChange how);

// Requests an asynchronous load and waits until it is done (no transition).
Routine LoadAsyncRoutine(Controller& owner, std::string scene);

}  // namespace hd

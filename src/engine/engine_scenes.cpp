// Loading and switching scenes, the kept objects, the scene that goes.
#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace hd {

void Engine::reportSceneError(const std::string& message) {
  if (config_.log) config_.log->error(message);
  lastError_ = message;
}

int Engine::loadCount(std::string_view name) const {
  auto it = loadCounts_.find(name);
  return it == loadCounts_.end() ? 0 : it->second;
}

void Engine::sceneChangeFailed(const std::string& message) {
  // Logged quietly: the front end that shows the failure prints it.
  if (config_.log) config_.log->debug(message);
  lastError_ = message;
  sceneChangeError_ = message;
  ++sceneChangeFailures_;
}

bool Engine::loadScene(std::string_view name) {
  if (inFrame_ || dispatchDepth_ > 0) {
    // Like an engine's immediate load: it takes effect at the end of the frame.
    if (!std::filesystem::exists(scenePath(name))) {
      sceneChangeFailed("scene \"" + std::string(name) + "\": no scene file " + scenePath(name).string());
      return false;
    }
    pendingImmediate_ = std::string(name);
    return true;
  }
  std::unique_ptr<Scene> next;
  try {
    next = buildScene(name);
  } catch (const SceneError& e) {
    // Asked for by the game itself (a handler run at the end of a frame).
    if (pendingLoadFromFrame_) {
      sceneChangeFailed(e.what());
    } else {
      reportSceneError(e.what());
    }
    return false;
  }
  switchTo(std::move(next));
  return true;
}

bool Engine::loadScene(std::string_view name, std::string* error) {
  if (inFrame_ || dispatchDepth_ > 0 || !error) return loadScene(name);
  std::unique_ptr<Scene> next;
  try {
    next = buildScene(name);
  } catch (const SceneError& e) {
    if (config_.log) config_.log->debug(e.what());
    lastError_ = e.what();
    *error = e.what();
    return false;
  }
  switchTo(std::move(next));
  return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(std::string_view name) {
  if (async_) return async_;
  async_ = std::make_shared<AsyncOperation>();
  async_->scene = std::string(name);
  return async_;
}

void Engine::processAsync() {
  if (!async_) return;
  if (async_->framesWaited == 0) {
    async_->progress = 0.9f;
    async_->framesWaited = 1;
    return;
  }
  auto op = std::move(async_);
  async_.reset();
  std::unique_ptr<Scene> next;
  try {
    next = buildScene(op->scene);
  } catch (const SceneError& e) {
    sceneChangeFailed(e.what());
    return;
  }
  op->progress = 1.0f;
  op->isDone = true;
  switchTo(std::move(next));
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
  if (obj.scene() == persistent_.get() || !obj.scene()) return;
  pendingPersist_.push_back(&obj);
}

GameObject& Engine::createObject(std::string name) {
  Scene* target = scene_ ? scene_.get() : persistent_.get();
  GameObject& o = target->addRoot(std::make_unique<GameObject>(std::move(name)));
  o.refreshActive(true);
  return o;
}

void Engine::unloadCurrent() {
  if (!scene_) return;
  if (beforeUnload) beforeUnload();
  // Routines end with their scene; then every controller is told it goes.
  for (Controller* c : scene_->controllers()) scheduler_.stopAll(c);
  for (Controller* c : scene_->controllers()) {
    if (c->destroyed_) continue;
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
  }
  contacts_.clear();
  pressedButton_.reset();
  focus_.reset();
  focusShown_ = false;
  focusHistory_.clear();
  keyHeld_.reset();
  motion_.clear();
  counters_.clear();
  std::erase_if(pendingPersist_, [&](GameObject* o) { return o->scene() == scene_.get(); });
  std::erase_if(toDestroy_, [&](GameObject* o) { return o->scene() == scene_.get(); });
  std::erase_if(controllersToDestroy_, [&](Controller* c) { return c->gameObject().scene() == scene_.get(); });
  scene_.reset();
  ++sceneEpoch_;
}

void Engine::switchTo(std::unique_ptr<Scene> next) {
  sceneFrame_ = time_.frameCount;
  unloadCurrent();
  pendingImmediate_.clear();
  async_.reset();
  scene_ = std::move(next);
  ++sceneEpoch_;
  ++loadCounts_[scene_->name()];
  sceneStarted_ = false;
  // Waking controllers may destroy objects or ask for another scene: those
  // wait until every object of this scene is awake.
  dispatch([&] { activateRoots(*scene_); });
  finishDestroys();
}

void Engine::activateRoots(Scene& s) {
  // Copy the root list: a waking controller may add or move roots.
  std::vector<GameObject*> roots;
  for (auto& r : s.roots()) roots.push_back(r.get());
  for (GameObject* r : roots) r->refreshActive(true);
}

}  // namespace hd

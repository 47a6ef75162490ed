// Construction, the controllers' lifecycle, the frame loop and dispatch.
#include "engine/engine.h"

#include <algorithm>

#include "engine/engine_detail.h"

namespace hd {

namespace {
// Absorbs rounding in the accumulated time. With 1/60 s frames and 0.02 s steps, six frames hold
// exactly five steps, and on the sixth the remainder may come out a hair under 0.02; without the
// slack that step would slip to the next frame.
constexpr double kStepEpsilon = 1e-9;

using engine_detail::usable;

// Controllers gone or started since they woke leave the list of those to start.
void dropStarted(std::vector<Ref<Controller>>& list) {
  std::erase_if(list, [](const Ref<Controller>& r) {
    const Controller* c = r.get();
    return !c || c->started();
  });
}
}  // namespace

Engine::Engine(World& world, const Registry& registry, EngineConfig config)
    : world_(world), registry_(registry), config_(std::move(config)) {
  // Created before anything else can run, so the rest of the engine uses persistent_ without a
  // null check, even while no scene is loaded.
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  persistent_->engine = this;
  // frame() sets this again each time; setting it here gives controllers woken before the first
  // frame the right value.
  time_.fixedDeltaTime = static_cast<float>(config_.fixedStep);
}

Engine::~Engine() {
  // Routines stop before their controllers go away, so none can resume into a dead one.
  scheduler_.stopEverything();
  unloadCurrent();
  if (persistent_) {
    for (Controller* c : persistent_->controllers()) {
      // Marked before the callback, so a destroy() of itself from OnDestroy returns at once
      // instead of queueing a second removal.
      c->destroyed_ = true;
      c->OnDestroy();
    }
  }
  // Catches routines that an OnDestroy above may have started.
  scheduler_.stopEverything();
}

// Has to run before any callback, since these pointers are how a controller reaches its object,
// the world and the engine.
void Engine::setupController(Controller& c, GameObject& obj) {
  c.object_ = &obj;
  c.world_ = &world_;
  c.engine_ = this;
}

// Runs on each activation, but Awake happens once in a controller's life while OnEnable follows
// every time.
void Engine::awake(Controller& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    // Set before the call, so an Awake that hides and shows its own object cannot run a second
    // time.
    c.awoken_ = true;
    startsPending_ = true;
    toStart_.push_back(&c);
    c.Awake();
  }
  // Tested again because Awake may have destroyed the controller.
  if (!c.destroyed_) c.OnEnable();
}

void Engine::objectActivated(GameObject& obj, bool active) {
  ++activeEpoch_;
  if (obj.modal) ++shownEpoch_;  // a modal's own visibility changes only here
  if (active) {
    // Index loop: Awake may add controllers to this object.
    for (std::size_t i = 0; i < obj.controllers_.size(); ++i) awake(*obj.controllers_[i]);
    return;
  }
  if (pressedButton_.get() == &obj) pressedButton_.reset();
  if (keyHeld_.get() == &obj) keyHeld_.reset();
  for (auto& c : obj.controllers_) {
    scheduler_.stopAll(c.get());
    if (c->awoken_ && !c->destroyed_) c->OnDisable();
  }
}

// ---------------------------------------------------------------- frames

void Engine::startPending() {
  // Cleared first: a Start below may wake new controllers, which set it again.
  startsPending_ = false;
  dropStarted(toStart_);
  if (toStart_.size() == 1) {
    // One controller waiting (a spawned object, most often): tree order
    // among the waiting is trivial, so no walk over every controller.
    Controller* c = toStart_.front().get();
    if (!usable(c)) {
      startsPending_ = true;
      return;
    }
    toStart_.clear();
    c->started_ = true;
    c->Start();
    return;
  }
  bool waiting = false;
  for (Controller* c : updateList(startList_, &Scene::controllers, Scene::ControllerList::All)) {
    if (c->started_ || !c->awoken_ || c->destroyed_) continue;
    if (!usable(c)) {
      waiting = true;  // awake but disabled or hidden again: starts once usable
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  if (waiting) startsPending_ = true;
  dropStarted(toStart_);
}

const std::vector<Controller*>& Engine::updateList(UpdateList& cache,
                                                   const std::vector<Controller*>& (Scene::*list)() const,
                                                   Scene::ControllerList which) {
  const std::uint64_t sceneGen = scene_ ? scene_->generation() : 0;
  const bool same = cache.valid && cache.epoch == sceneEpoch_ && cache.persistentGen == persistent_->generation();
  if (same && cache.sceneGen == sceneGen) return cache.list;
  // A spawn or a removal in the scene: the same runs go in or out of the
  // scene's part of the copy (it comes first).
  if (const auto* edits = same && scene_ ? scene_->listEditsSince(cache.sceneGen) : nullptr) {
    const auto& added = scene_->listEditControllers();
    for (const Scene::ListEdit& e : *edits) {
      if (e.generation <= cache.sceneGen || e.list != which) continue;
      const auto at = cache.list.begin() + static_cast<std::ptrdiff_t>(e.at);
      if (e.added)
        cache.list.insert(at, added.begin() + e.first, added.begin() + e.first + e.count);
      else
        cache.list.erase(at, at + static_cast<std::ptrdiff_t>(e.count));
    }
    cache.sceneGen = sceneGen;
    ++orderCounts_.listPatches;
    return cache.list;
  }
  ++orderCounts_.listCopies;
  cache.list.clear();
  if (scene_) {
    const auto& l = (scene_.get()->*list)();
    cache.list.assign(l.begin(), l.end());
  }
  const auto& p = (persistent_.get()->*list)();
  cache.list.insert(cache.list.end(), p.begin(), p.end());
  cache.epoch = sceneEpoch_;
  cache.sceneGen = sceneGen;
  cache.persistentGen = persistent_->generation();
  cache.valid = true;
  return cache.list;
}

void Engine::frame() {
  inFrame_ = true;
  const double dt = config_.frameDt;
  ++time_.frameCount;
  time_.time += dt;
  time_.deltaTime = static_cast<float>(dt);
  time_.unscaledFrameDt = static_cast<float>(dt);
  time_.fixedDeltaTime = static_cast<float>(config_.fixedStep);
  scheduler_.beginFrame(time_.time, time_.frameCount);

  if (startsPending_) {
    startPending();
  }
  sceneStarted_ = true;
  applyInput();

  accumulator_ += dt;
  while (accumulator_ + kStepEpsilon >= config_.fixedStep) {
    accumulator_ -= config_.fixedStep;
    time_.deltaTime = static_cast<float>(config_.fixedStep);
    for (Controller* c : updateList(fixedList_, &Scene::fixedUpdaters, Scene::ControllerList::FixedUpdate))
      if (c->started_ && usable(c)) c->FixedUpdate();
    physicsStep();
  }
  time_.deltaTime = static_cast<float>(dt);

  for (Controller* c : updateList(updateList_, &Scene::updaters, Scene::ControllerList::Update))
    if (c->started_ && usable(c)) c->Update();
  scheduler_.resumeFrame();
  if (focusShown_) settleFocus();
  if (scene_ && !scene_->counters.empty()) noteCounters();
  if (onRender) onRender();
  scheduler_.resumeEndOfFrame();

  finishDestroys();
  if (!pendingImmediate_.empty()) {
    std::string name = std::move(pendingImmediate_);
    pendingImmediate_.clear();
    inFrame_ = false;
    pendingLoadFromFrame_ = true;
    loadScene(name);
    pendingLoadFromFrame_ = false;
    inFrame_ = true;
  } else {
    processAsync();
  }
  endFrameInput();
  inFrame_ = false;
  if (onEndFrame) onEndFrame();
}

// Handlers run between frames (console, tests) may ask for a scene; the
// switch waits until they return, like it waits for the end of a frame.
void Engine::afterDispatch() {
  finishDestroys();
  if (!pendingImmediate_.empty()) {
    std::string name = std::move(pendingImmediate_);
    pendingImmediate_.clear();
    pendingLoadFromFrame_ = true;
    loadScene(name);
    pendingLoadFromFrame_ = false;
  }
}

}  // namespace hd

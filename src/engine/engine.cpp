#include "engine/engine.h"

#include <algorithm>

#include "engine/log.h"

namespace hd {

namespace {
constexpr double kStepEpsilon = 1e-9;

bool contains(const GameObject& o, Vec2 rectCentre, Vec2 size, Vec2 p) {
  (void)o;
  return size.x > 0 && size.y > 0 && p.x >= rectCentre.x - size.x / 2 && p.x <= rectCentre.x + size.x / 2 &&
         p.y >= rectCentre.y - size.y / 2 && p.y <= rectCentre.y + size.y / 2;
}

bool usable(const Controller* c) { return c && !c->destroyed() && c->enabled && c->gameObject().activeInHierarchy(); }

ColliderBox colliderBox(const GameObject& o) {
  const Vec2 c = o.worldPos() + o.collider->offset;
  const Vec2 h = o.collider->size * 0.5f;
  return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y, o.collider->isTrigger};
}

// Controllers gone or started since they woke leave the list of those to start.
void dropStarted(std::vector<Ref<Controller>>& list) {
  std::erase_if(list, [](const Ref<Controller>& r) {
    const Controller* c = r.get();
    return !c || c->started();
  });
}

bool colliderLive(const GameObject* o) {
  return o->activeInHierarchy() && !o->destroyed() && o->collider && o->collider->enabled && o->collider->size.x > 0 &&
         o->collider->size.y > 0;
}
}  // namespace

Engine::Engine(World& world, const Registry& registry, EngineConfig config)
    : world_(world), registry_(registry), config_(std::move(config)) {
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
  persistent_->engine = this;
  time_.fixedDeltaTime = static_cast<float>(config_.fixedStep);
}

Engine::~Engine() {
  scheduler_.stopEverything();
  unloadCurrent();
  if (persistent_) {
    for (Controller* c : persistent_->controllers()) {
      c->destroyed_ = true;
      c->OnDestroy();
    }
  }
  scheduler_.stopEverything();
}

// ---------------------------------------------------------------- scenes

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

void Engine::objectToggled(GameObject& obj, bool shown) {
  // A scene setting up its panels in its first frame is not the player opening them.
  if (time_.frameCount <= sceneFrame_ + 1) return;
  const bool panel = obj.role == Role::Panel || obj.role == Role::Popup ||
                     (!obj.children().empty() && obj.image && obj.image->raycastTarget);
  if (panel) emit(shown ? GameEvent::PanelOpen : GameEvent::PanelClose);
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

void Engine::setupController(Controller& c, GameObject& obj) {
  c.object_ = &obj;
  c.world_ = &world_;
  c.engine_ = this;
}

void Engine::awake(Controller& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    startsPending_ = true;
    toStart_.push_back(&c);
    c.Awake();
  }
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
  for (Controller* c : updateList(startList_, &Scene::controllers)) {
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
                                                   const std::vector<Controller*>& (Scene::*list)() const) {
  const std::uint64_t sceneGen = scene_ ? scene_->generation() : 0;
  if (cache.valid && cache.epoch == sceneEpoch_ && cache.sceneGen == sceneGen &&
      cache.persistentGen == persistent_->generation())
    return cache.list;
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
    for (Controller* c : updateList(fixedList_, &Scene::fixedUpdaters))
      if (c->started_ && usable(c)) c->FixedUpdate();
    physicsStep();
  }
  time_.deltaTime = static_cast<float>(dt);

  for (Controller* c : updateList(updateList_, &Scene::updaters))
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

// ---------------------------------------------------------------- objects

GameObject* Engine::find(std::string_view name) const {
  if (scene_)
    if (GameObject* o = scene_->find(name)) return o;
  return persistent_->find(name);
}

Controller* Engine::findController(std::string_view className) const {
  if (scene_)
    if (Controller* c = scene_->findController(className)) return c;
  return persistent_->findController(className);
}

std::unique_ptr<GameObject> Engine::cloneTree(const GameObject& src,
                                              std::vector<std::pair<const GameObject*, GameObject*>>& map) {
  auto o = std::make_unique<GameObject>(src.name);
  objects_.enroll(*o);
  o->id_ = src.id_;
  o->tag = src.tag;
  o->localPos = src.localPos;
  o->rotation = src.rotation;
  o->size = src.size;
  o->label = src.label;
  o->slider = src.slider;
  o->image = src.image;
  o->button = src.button;
  o->animator = src.animator;
  o->collider = src.collider;
  o->line = src.line;
  o->layer = src.layer;
  o->role = src.role;
  o->modal = src.modal;
  o->activeSelf_ = src.activeSelf_;
  map.emplace_back(&src, o.get());
  for (auto& c : src.children_) {
    auto child = cloneTree(*c, map);
    child->parent_ = o.get();
    o->children_.push_back(std::move(child));
  }
  for (auto& c : src.controllers_) {
    const ClassInfo& info = c->classInfo();
    std::unique_ptr<Controller> copy = info.create();
    setupController(*copy, *o);
    copy->enabled = c->enabled;
    for (const FieldInfo& f : info.fields) {
      void* from = f.addr(*c);
      void* to = f.addr(*copy);
      switch (f.kind) {
        case FieldKind::Int:
          *static_cast<int*>(to) = *static_cast<int*>(from);
          break;
        case FieldKind::Float:
          *static_cast<float*>(to) = *static_cast<float*>(from);
          break;
        case FieldKind::Bool:
          *static_cast<bool*>(to) = *static_cast<bool*>(from);
          break;
        case FieldKind::String:
          *static_cast<std::string*>(to) = *static_cast<std::string*>(from);
          break;
        case FieldKind::Object:
          *static_cast<ObjectRef*>(to) = *static_cast<ObjectRef*>(from);
          break;
        case FieldKind::ObjectArray:
          *static_cast<ObjectList*>(to) = *static_cast<ObjectList*>(from);
          break;
        case FieldKind::ControllerRef:
          f.assignRef(*copy, f.readRef(*c));
          break;
      }
    }
    o->controllers_.push_back(std::move(copy));
  }
  return o;
}

std::vector<std::unique_ptr<GameObject>> Engine::copyObjects(
    const std::vector<const GameObject*>& originals, std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  std::vector<std::unique_ptr<GameObject>> out;
  out.reserve(originals.size());
  pairs.clear();
  for (const GameObject* o : originals) out.push_back(cloneTree(*o, pairs));
  // Sorted by original: a lookup is a binary search however large the copy.
  std::vector<std::pair<const GameObject*, GameObject*>> index(pairs);
  std::sort(index.begin(), index.end());
  auto object = [&](GameObject* p) -> GameObject* {
    if (!p) return nullptr;
    auto it = std::lower_bound(index.begin(), index.end(), std::pair<const GameObject*, GameObject*>(p, nullptr));
    return it != index.end() && it->first == p ? it->second : p;
  };
  auto controller = [&](Controller* c) -> Controller* {
    if (!c) return nullptr;
    GameObject* from = c->object_;
    GameObject* to = object(from);
    if (to == from) return c;
    for (std::size_t k = 0; k < from->controllers_.size() && k < to->controllers_.size(); ++k)
      if (from->controllers_[k].get() == c) return to->controllers_[k].get();
    return nullptr;
  };
  auto rewire = [&](std::vector<Listener>& list) {
    for (Listener& l : list)
      if (l.op())
        if (Controller* t = l.target()) l = Listener::operation(controller(t), l.op());
  };
  for (auto& [from, to] : pairs) {
    (void)from;
    if (to->button) {
      rewire(to->button->onClick);
      rewire(to->button->onDown);
      rewire(to->button->onUp);
    }
    for (auto& c : to->controllers_) {
      for (const FieldInfo& f : c->classInfo().fields) {
        if (f.kind == FieldKind::Object) {
          auto& ref = *static_cast<ObjectRef*>(f.addr(*c));
          if (GameObject* p = ref.get()) ref = object(p);
        } else if (f.kind == FieldKind::ObjectArray) {
          for (ObjectRef& ref : *static_cast<ObjectList*>(f.addr(*c)))
            if (GameObject* p = ref.get()) ref = object(p);
        } else if (f.kind == FieldKind::ControllerRef) {
          if (Controller* r = f.readRef(*c)) f.assignRef(*c, controller(r));
        }
      }
    }
  }
  return out;
}

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  std::unique_ptr<GameObject> copy = std::move(copyObjects({&original}, pairs).front());
  copy->name = original.name + "(Clone)";
  copy->id_ = 0;  // a new object of the scene it joins
  for (auto& [from, to] : pairs) {
    (void)from;
    to->id_ = 0;
  }
  Scene* target = parent ? parent->scene() : scene_.get();
  if (!target) target = persistent_.get();
  GameObject& placed = parent ? target->addChild(*parent, std::move(copy)) : target->addRoot(std::move(copy));
  followLanguage(placed);
  ++dispatchDepth_;
  placed.refreshActive(parent ? parent->activeInHierarchy() : true);
  --dispatchDepth_;
  return &placed;
}

Controller* Engine::addController(GameObject& obj, std::string_view className) {
  const ClassInfo* info = registry_.find(className);
  if (!info) return nullptr;
  std::unique_ptr<Controller> c = info->create();
  setupController(*c, obj);
  Controller* raw = c.get();
  obj.controllers_.push_back(std::move(c));
  if (obj.scene()) obj.scene()->structureChanged();
  if (!obj.activeInHierarchy()) return raw;
  // Its Awake may remove it again (a second single instance): the removal
  // waits until Awake is over, and the caller then gets nothing.
  bool gone = false;
  dispatch([&] {
    awake(*raw);
    gone = raw->destroyed();
  });
  return gone ? nullptr : raw;
}

void Engine::destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  ++shownEpoch_;
  ++activeEpoch_;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    if (o->slot_) ObjectSlots::retire(*o->slot_);
    for (auto& c : o->controllers_) {
      c->destroyed_ = true;
      scheduler_.stopAll(c.get());
    }
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  toDestroy_.push_back(obj);
  if (!inFrame_ && dispatchDepth_ == 0) finishDestroys();
}

void Engine::destroy(Controller* c) {
  if (!c || c->destroyed_) return;
  c->destroyed_ = true;
  scheduler_.stopAll(c);
  controllersToDestroy_.push_back(c);
  if (!inFrame_ && dispatchDepth_ == 0) finishDestroys();
}

void Engine::finishDestroys() {
  while (!pendingPersist_.empty()) {
    GameObject* o = pendingPersist_.back();
    pendingPersist_.pop_back();
    if (o->destroyed() || !o->scene() || o->scene() == persistent_.get()) continue;
    const Vec2 at = o->worldPos();
    std::unique_ptr<GameObject> owned = o->scene()->detach(*o);
    if (!owned) continue;
    owned->localPos = at;
    GameObject& placed = persistent_->addRoot(std::move(owned));
    placed.refreshActive(true);
  }
  while (!controllersToDestroy_.empty()) {
    Controller* c = controllersToDestroy_.back();
    controllersToDestroy_.pop_back();
    GameObject& o = c->gameObject();
    if (c->awoken_) c->OnDestroy();
    auto& list = o.controllers_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() != c) continue;
      list.erase(it);
      break;
    }
    if (o.scene()) o.scene()->structureChanged();
  }
  while (!toDestroy_.empty()) {
    GameObject* o = toDestroy_.back();
    toDestroy_.pop_back();
    destroyNow(o);
  }
}

void Engine::destroyNow(GameObject* obj) {
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    all.push_back(o);
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  for (GameObject* o : all)
    for (auto& c : o->controllers_)
      if (c->awoken_) c->OnDestroy();
  // A contact with a removed object ends for the side that stays, as it does
  // when the object is hidden: a zone must not think the fish is still in it.
  auto gone = [&](const GameObject* o) { return std::find(all.begin(), all.end(), o) != all.end(); };
  std::vector<std::pair<GameObject*, GameObject*>> ended;  // (stays, removed)
  for (auto& [a, b] : contacts_)
    if (gone(a) != gone(b)) ended.emplace_back(gone(a) ? b : a, gone(a) ? a : b);
  std::erase_if(contacts_, [&](auto& pr) { return gone(pr.first) || gone(pr.second); });
  ++dispatchDepth_;  // what the handlers remove or load waits for the caller
  for (auto [stays, removed] : ended)
    for (std::size_t k = 0; k < stays->controllers_.size(); ++k) {
      Controller* c = stays->controllers_[k].get();
      if (c->started_ && usable(c)) c->OnTriggerExit2D(*removed);
    }
  --dispatchDepth_;
  std::erase_if(toDestroy_, [&](GameObject* o) { return gone(o); });
  Scene* s = obj->scene();
  if (s) {
    std::unique_ptr<GameObject> owned = s->detach(*obj);
    owned.reset();
  }
}

// ---------------------------------------------------------------- physics

void Engine::physicsStep() {
  contactsScratch_.clear();
  auto& live = liveScratch_;
  auto& boxes = boxScratch_;
  // Room for every collider, kept between steps: a steady step writes in place.
  const std::size_t most = (scene_ ? scene_->colliders().size() : 0) + persistent_->colliders().size();
  if (live.size() < most) {
    live.resize(most);
    boxes.resize(most);
  }
  std::size_t n = 0;
  auto gather = [&](const Scene& s) {
    for (GameObject* o : s.colliders())
      if (colliderLive(o)) {
        live[n] = o;
        boxes[n] = colliderBox(*o);
        ++n;
      }
  };
  if (scene_) gather(*scene_);
  gather(*persistent_);
  for (std::size_t i = 0; i < n; ++i) {
    const ColliderBox& a = boxes[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      const ColliderBox& b = boxes[j];
      if (!a.trigger && !b.trigger) continue;
      if (a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b) {
        GameObject* x = live[i];
        GameObject* y = live[j];
        if (y < x) std::swap(x, y);
        contactsScratch_.emplace_back(x, y);
      }
    }
  }
  std::sort(contactsScratch_.begin(), contactsScratch_.end());
  auto notify = [&](GameObject* a, GameObject* b, bool enter) {
    for (std::size_t k = 0; k < a->controllers_.size(); ++k) {
      Controller* c = a->controllers_[k].get();
      if (!c->started_ || !usable(c)) continue;
      if (enter)
        c->OnTriggerEnter2D(*b);
      else
        c->OnTriggerExit2D(*b);
    }
  };
  // Ends first, then beginnings, each in a stable order.
  std::size_t i = 0, j = 0;
  auto& old = contacts_;
  auto& now = contactsScratch_;
  std::swap(old, now);  // contacts_ now holds the new set; `now` holds the old one
  auto& prev = now;
  auto& cur = contacts_;
  while (i < prev.size() || j < cur.size()) {
    if (j >= cur.size() || (i < prev.size() && prev[i] < cur[j])) {
      auto [a, b] = prev[i++];
      if (!a->destroyed() && !b->destroyed()) {
        notify(a, b, false);
        notify(b, a, false);
      }
    } else if (i >= prev.size() || cur[j] < prev[i]) {
      auto [a, b] = cur[j++];
      notify(a, b, true);
      notify(b, a, true);
    } else {
      ++i;
      ++j;
    }
  }
}

GameObject* Engine::raycast(Vec2 p) const {
  // The top-most collider in screen order. Like a physics ray it ignores the
  // screen's panels: what may react to it is the caller's gate.
  GameObject* best = nullptr;
  auto search = [&](const Scene& s) {
    for (GameObject* o : s.colliders()) {
      if (!colliderLive(o) || (best && o->screenIndex_ < best->screenIndex_)) continue;
      const ColliderBox b = colliderBox(*o);
      if (p.x >= b.l && p.x <= b.r && p.y >= b.t && p.y <= b.b) best = o;
    }
  };
  screen();  // screen indices up to date
  if (scene_) search(*scene_);
  search(*persistent_);
  return best;
}

// ---------------------------------------------------------------- screen order

const Engine::ScreenList& Engine::screen() const {
  const std::uint64_t sceneGen = scene_ ? scene_->generation() : 0;
  ScreenList& c = screen_;
  if (c.valid && c.epoch == sceneEpoch_ && c.sceneGen == sceneGen && c.persistentGen == persistent_->generation())
    return c;
  ++screenVersion_;
  if (c.valid && c.epoch == sceneEpoch_ && c.persistentGen == persistent_->generation() && patchScreen(sceneGen)) {
    c.sceneGen = sceneGen;
    topValid_ = false;
    return c;
  }
  c.list.clear();
  c.modals.clear();
  c.liveMissing = false;
  topValid_ = false;
  const Scene* parts[2] = {scene_.get(), persistent_.get()};
  for (int l = 0; l < kLayerCount; ++l) {
    c.layerStart[static_cast<std::size_t>(l)] = static_cast<std::uint32_t>(c.list.size());
    for (const Scene* s : parts) {
      if (!s) continue;
      const auto& order = s->screenOrder();
      c.list.insert(c.list.end(), order.begin() + s->layerStart(l), order.begin() + s->layerStart(l + 1));
    }
  }
  c.layerStart[kLayerCount] = static_cast<std::uint32_t>(c.list.size());
  for (std::size_t i = 0; i < c.list.size(); ++i) {
    GameObject* o = c.list[i];
    o->screenIndex_ = static_cast<std::uint32_t>(i);
    if (!o->modal) continue;
    ModalEntry m{o, {}};
    for (const std::string& n : o->modal->live)
      if (GameObject* live = find(n))
        m.live.push_back(live);
      else
        c.liveMissing = true;
    c.modals.push_back(std::move(m));
  }
  c.epoch = sceneEpoch_;
  c.sceneGen = sceneGen;
  c.persistentGen = persistent_->generation();
  c.valid = true;
  return c;
}

bool Engine::patchScreen(std::uint64_t sceneGen) const {
  if (!scene_ || scene_->generation() != sceneGen) return false;
  const auto* edits = scene_->screenEditsSince(screen_.sceneGen);
  if (!edits) return false;
  ScreenList& c = screen_;
  if (c.liveMissing) return false;
  std::size_t lowest = c.list.size();
  // Inside each layer the scene's objects come first, then the persistent ones.
  for (const Scene::ScreenEdit& e : *edits) {
    if (e.generation <= c.sceneGen) continue;
    if (e.modal) return false;
    const auto l = static_cast<std::size_t>(e.layer);
    const std::size_t pos = c.layerStart[l] + e.at;
    if (e.added) {
      if (pos > c.layerStart[l + 1]) return false;
      c.list.insert(c.list.begin() + static_cast<std::ptrdiff_t>(pos), e.object);
      for (std::size_t k = l + 1; k < c.layerStart.size(); ++k) ++c.layerStart[k];
    } else {
      if (pos >= c.layerStart[l + 1] || c.list[pos] != e.object) return false;
      for (const ModalEntry& m : c.modals)
        if (std::find(m.live.begin(), m.live.end(), e.object) != m.live.end()) return false;
      c.list.erase(c.list.begin() + static_cast<std::ptrdiff_t>(pos));
      for (std::size_t k = l + 1; k < c.layerStart.size(); ++k) --c.layerStart[k];
    }
    lowest = std::min(lowest, pos);
  }
  for (std::size_t i = lowest; i < c.list.size(); ++i) c.list[i]->screenIndex_ = static_cast<std::uint32_t>(i);
  return true;
}

const std::vector<GameObject*>& Engine::screenOrder() const { return screen().list; }

const std::vector<GameObject*>& Engine::shownScreenOrder() const {
  const auto& all = screen().list;
  ShownList& s = shownList_;
  if (s.valid && s.activeEpoch == activeEpoch_ && s.screenVersion == screenVersion_) return s.list;
  s.list.clear();
  for (GameObject* o : all)
    if (o->activeInHierarchy() && !o->destroyed()) s.list.push_back(o);
  s.activeEpoch = activeEpoch_;
  s.screenVersion = screenVersion_;
  s.valid = true;
  return s.list;
}

const Engine::ModalEntry* Engine::topModalEntry() const {
  const auto& modals = screen().modals;
  if (topValid_ && topEpoch_ == shownEpoch_) return top_;
  top_ = nullptr;
  for (auto it = modals.rbegin(); it != modals.rend() && !top_; ++it)
    if (it->object->activeInHierarchy() && !it->object->destroyed()) top_ = &*it;
  topEpoch_ = shownEpoch_;
  topValid_ = true;
  return top_;
}

GameObject* Engine::topModal() const {
  const ModalEntry* m = topModalEntry();
  return m ? m->object : nullptr;
}

const std::vector<GameObject*>& Engine::liveUnderTopModal() const {
  static const std::vector<GameObject*> kNone;
  const ModalEntry* m = topModalEntry();
  return m ? m->live : kNone;
}

bool Engine::reachable(const GameObject& o) const {
  const ModalEntry* m = topModalEntry();
  if (!m || o.screenIndex_ >= m->object->screenIndex_) return true;
  for (const GameObject* a = &o; a; a = a->parent_)
    for (const GameObject* live : m->live)
      if (a == live) return true;
  return false;
}

// ---------------------------------------------------------------- input

void Engine::mouseDown(Vec2 p) { pendingInput_.push_back({PendingInput::MouseDown, p}); }
void Engine::mouseUp(Vec2 p) { pendingInput_.push_back({PendingInput::MouseUp, p}); }
void Engine::mouseMove(Vec2 p) { pendingInput_.push_back({PendingInput::MouseMove, p}); }
void Engine::touchBegin(Vec2 p) { pendingInput_.push_back({PendingInput::TouchBegin, p}); }
void Engine::touchMove(Vec2 p) { pendingInput_.push_back({PendingInput::TouchMove, p}); }
void Engine::touchEnd(Vec2 p) { pendingInput_.push_back({PendingInput::TouchEnd, p}); }

GameObject* Engine::pointerTarget(Vec2 p) const {
  const auto& objs = screen().list;
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    GameObject* o = *it;
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    const bool target = o->button.has_value() || (o->image && o->image->raycastTarget);
    if (!target || !contains(*o, o->worldPos(), o->hitSize(), p) || !reachable(*o)) continue;
    return o->button ? o : nullptr;  // a pointer-blocking picture takes the press
  }
  return nullptr;
}

void Engine::pointerDownOn(GameObject& obj) {
  if (obj.button) obj.button->pressed = true;
  for (std::size_t k = 0; k < obj.controllers_.size(); ++k) {
    Controller* c = obj.controllers_[k].get();
    if (c->started_ && usable(c)) c->OnPointerDown();
  }
  if (obj.button)
    for (std::size_t k = 0; k < obj.button->onDown.size(); ++k) obj.button->onDown[k]();
}

void Engine::pointerUpOn(GameObject& obj, bool click) {
  if (obj.button) {
    obj.button->pressed = false;
    motion_.add(obj, MotionKind::Release, time_.time);
  }
  for (std::size_t k = 0; k < obj.controllers_.size(); ++k) {
    Controller* c = obj.controllers_[k].get();
    if (c->started_ && usable(c)) c->OnPointerUp();
  }
  if (!obj.button) return;
  for (std::size_t k = 0; obj.button && k < obj.button->onUp.size(); ++k) obj.button->onUp[k]();
  if (!click || !obj.activeInHierarchy() || obj.destroyed() || !obj.button->interactable) return;
  if (!obj.button->onClick.empty()) emit(GameEvent::ButtonTap);
  // Index loop: a handler may add listeners; handlers never remove them.
  for (std::size_t k = 0; k < obj.button->onClick.size(); ++k) obj.button->onClick[k]();
}

bool Engine::press(GameObject& obj) {
  if (!obj.activeInHierarchy() || obj.destroyed() || !obj.button || !obj.button->interactable) return false;
  screen();                           // screen indices up to date
  if (!reachable(obj)) return false;  // beneath an open modal: a player cannot reach it
  dispatch([&] {
    pointerDownOn(obj);
    if (!obj.destroyed()) pointerUpOn(obj, true);
  });
  return true;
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

void Engine::applyInput() {
  bool down = false, touchBegan = false;
  std::size_t used = 0;
  bool keyPressed = false;
  for (; used < pendingInput_.size(); ++used) {
    const PendingInput ev = pendingInput_[used];
    // A press and its release never land in the same frame.
    if (ev.kind == PendingInput::MouseUp && down) break;
    if (ev.kind == PendingInput::TouchEnd && touchBegan) break;
    const bool pressKey = ev.key == Key::Main || ev.key == Key::Accept;
    if (ev.kind == PendingInput::KeyUp && pressKey && keyPressed) break;
    if (ev.kind == PendingInput::KeyDown && pressKey) keyPressed = true;
    switch (ev.kind) {
      case PendingInput::MouseDown:
      case PendingInput::TouchBegin: {
        if (ev.kind == PendingInput::MouseDown) {
          input_.mouseDown_ = input_.mouseHeld_ = true;
          input_.mousePos_ = ev.p;
          down = true;
        } else {
          input_.touchActive_ = true;
          input_.touch_ = {TouchPhase::Began, ev.p};
          touchBegan = true;
        }
        focusShown_ = false;  // pointing hides the ring until a key moves it again
        GameObject* t = pointerTarget(ev.p);
        if (t && t->button && t->button->interactable) {
          pressedButton_ = t;
          pointerDownOn(*t);
        }
        break;
      }
      case PendingInput::MouseUp:
      case PendingInput::TouchEnd: {
        if (ev.kind == PendingInput::MouseUp) {
          input_.mouseUp_ = true;
          input_.mouseHeld_ = false;
          input_.mousePos_ = ev.p;
        } else {
          input_.touch_ = {TouchPhase::Ended, ev.p};
        }
        // A button destroyed while held (its scene may have gone too) hears nothing.
        GameObject* pressed = pressedButton_.get();
        pressedButton_.reset();
        if (pressed && !pressed->destroyed()) pointerUpOn(*pressed, pointerTarget(ev.p) == pressed);
        break;
      }
      case PendingInput::MouseMove: {
        input_.mousePos_ = ev.p;
        GameObject* t = pointerTarget(ev.p);
        if (scene_)
          for (GameObject* o : scene_->objects())
            if (o->button) o->button->hovered = (o == t);
        break;
      }
      case PendingInput::TouchMove:
        if (input_.touchActive_) input_.touch_ = {TouchPhase::Moved, ev.p};
        break;
      case PendingInput::KeyDown:
      case PendingInput::KeyUp:
        applyKey(ev.key, ev.kind == PendingInput::KeyDown);
        break;
    }
  }
  pendingInput_.erase(pendingInput_.begin(), pendingInput_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Engine::endFrameInput() {
  input_.mouseDown_ = false;
  input_.mouseUp_ = false;
  if (input_.touchActive_) {
    if (input_.touch_.phase == TouchPhase::Ended || input_.touch_.phase == TouchPhase::Canceled)
      input_.touchActive_ = false;
    else
      input_.touch_.phase = TouchPhase::Stationary;
  }
}

}  // namespace hd

// Finding, copying, adding and destroying objects and controllers.
#include <algorithm>

#include "engine/engine.h"
#include "engine/engine_detail.h"

namespace hd {

namespace {
using engine_detail::usable;
}  // namespace

// The current scene is asked first, so its object hides a persistent one of the same name.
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

// Copies one object with its subtree and notes each original with its copy, parents before
// children. References in the copy still point at the originals; copyObjects redirects them once
// all the copies exist. The result belongs to the caller and is in no scene yet.
std::unique_ptr<GameObject> Engine::cloneTree(const GameObject& src,
                                              std::vector<std::pair<const GameObject*, GameObject*>>& map) {
  auto o = std::make_unique<GameObject>(src.name);
  objects_.enroll(*o);
  // The id is kept here; instantiate clears it for objects made while playing.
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
  o->tabs = src.tabs;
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
    // A controller is created afresh from its class and then given the enabled flag and the fields
    // its class lists. Any other state starts as a new controller has it.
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
    // Controllers keep the order of the original, which copyObjects relies on to match them by
    // position.
    o->controllers_.push_back(std::move(copy));
  }
  return o;
}

// Works in two passes: clone every tree, then redirect references. An object may thus refer to one
// that comes later in originals. The result follows the order of originals, and pairs is emptied
// before it is filled.
std::vector<std::unique_ptr<GameObject>> Engine::copyObjects(
    const std::vector<const GameObject*>& originals, std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
  std::vector<std::unique_ptr<GameObject>> out;
  out.reserve(originals.size());
  pairs.clear();
  for (const GameObject* o : originals) out.push_back(cloneTree(*o, pairs));
  // Sorted by original: a lookup is a binary search however large the copy.
  std::vector<std::pair<const GameObject*, GameObject*>> index(pairs);
  std::sort(index.begin(), index.end());
  // Gives the copy of a copied object and returns any other object unchanged. If A was copied to
  // B, a reference to A becomes B, while one to an outside object C stays C.
  auto object = [&](GameObject* p) -> GameObject* {
    if (!p) return nullptr;
    auto it = std::lower_bound(index.begin(), index.end(), std::pair<const GameObject*, GameObject*>(p, nullptr));
    return it != index.end() && it->first == p ? it->second : p;
  };
  // Finds the matching controller by its place on the object: the third on the original becomes
  // the third on the copy. A controller on an object outside the copy is kept, and null comes back
  // when no place matches.
  auto controller = [&](Controller* c) -> Controller* {
    if (!c) return nullptr;
    GameObject* from = c->object_;
    GameObject* to = object(from);
    if (to == from) return c;
    for (std::size_t k = 0; k < from->controllers_.size() && k < to->controllers_.size(); ++k)
      if (from->controllers_[k].get() == c) return to->controllers_[k].get();
    return nullptr;
  };
  // Only listeners that name an operation and still have a target are rebuilt; the others stay as
  // they were copied.
  auto rewire = [&](std::vector<Listener>& list) {
    for (Listener& l : list)
      if (l.op())
        if (Controller* t = l.target()) l = Listener::operation(controller(t), l.op());
  };
  // Only the copies are changed here; the originals keep their references.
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

// Copies an object into the parent's scene, or into the current scene when there is no parent. The
// persistent scene takes it if that gives none. The copied root "Fish" is named "Fish(Clone)"; its
// children keep their names.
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
  // Labels are brought to the current language before the object is activated.
  followLanguage(placed);
  // While the depth is raised, a destroy only queues its object, so placed is still valid when it
  // is returned.
  ++dispatchDepth_;
  placed.refreshActive(parent ? parent->activeInHierarchy() : true);
  --dispatchDepth_;
  return &placed;
}

// Returns null for an unknown class. On an inactive object the controller is attached and returned
// without being woken here.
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
    // Read inside the dispatch, because raw may already be freed once the dispatch has ended.
    gone = raw->destroyed();
  });
  return gone ? nullptr : raw;
}

// Marks the whole subtree as destroyed and stops its routines at once, but leaves the memory until
// finishDestroys. Null and an object already marked are ignored.
void Engine::destroy(GameObject* obj) {
  if (!obj || obj->destroyed_) return;
  // Both counters are cache keys: the first makes topModalEntry look again, the second
  // shownScreenOrder. Without them a destroyed object could stay in their cached answers.
  ++shownEpoch_;
  ++activeEpoch_;
  Borrowed held(destroyStack_);
  auto& stack = *held;
  stack.push_back(obj);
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
  // Only the root is queued, since destroyNow walks its children itself.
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

// Empties three queues, each from its back and until nothing is left, so work that handlers add is
// done too. Controllers go before objects: freeing an object first would leave a queued controller
// of it dangling.
void Engine::finishDestroys() {
  while (!pendingPersist_.empty()) {
    GameObject* o = pendingPersist_.back();
    pendingPersist_.pop_back();
    if (o->destroyed() || !o->scene() || o->scene() == persistent_.get()) continue;
    // Read before detaching, while the parents still count; as a root the object then keeps its
    // place on the screen.
    const Vec2 at = o->worldPos();
    std::unique_ptr<GameObject> owned = o->scene()->detach(*o);
    if (!owned) continue;
    owned->localPos = at;
    GameObject& placed = persistent_->addRoot(std::move(owned));
    placed.refreshActive(true);
  }
  while (!controllersToDestroy_.empty()) {
    Controller* c = controllersToDestroy_.back();
    // Taken off the queue before OnDestroy runs, because the handler may queue others behind it.
    controllersToDestroy_.pop_back();
    GameObject& o = c->gameObject();
    if (c->awoken_) c->OnDestroy();
    auto& list = o.controllers_;
    // Searched for after OnDestroy, when the handler can no longer change the list under the loop.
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

// Removes a subtree for good: every woken controller is told, contacts are ended, queued leftovers
// are dropped, and the memory is freed last so that handlers can still read the objects.
void Engine::destroyNow(GameObject* obj) {
  Borrowed heldAll(destroyAll_), heldStack(destroyStack_);
  auto& all = *heldAll;
  auto& stack = *heldStack;
  stack.push_back(obj);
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
  Borrowed heldEnded(destroyEnded_);
  auto& ended = *heldEnded;  // (stays, removed)
  for (auto& [a, b] : contacts_)
    if (gone(a) != gone(b)) ended.emplace_back(gone(a) ? b : a, gone(a) ? a : b);
  // Contacts where both sides go are dropped without a call. The list is cut before the exit
  // handlers run, so no later physics step meets a freed object.
  std::erase_if(contacts_, [&](auto& pr) { return gone(pr.first) || gone(pr.second); });
  ++dispatchDepth_;  // what the handlers remove or load waits for the caller
  for (auto [stays, removed] : ended)
    for (std::size_t k = 0; k < stays->controllers_.size(); ++k) {
      Controller* c = stays->controllers_[k].get();
      if (c->started_ && usable(c)) c->OnTriggerExit2D(*removed);
    }
  --dispatchDepth_;
  // A child destroyed before its parent has its own entry. With child and parent queued, the
  // parent is taken first and frees both, so the child's entry must go or finishDestroys would use
  // freed memory.
  std::erase_if(toDestroy_, [&](GameObject* o) { return gone(o); });
  Scene* s = obj->scene();
  if (s) {
    std::unique_ptr<GameObject> owned = s->detach(*obj);
    owned.reset();
  }
}

}  // namespace hd

#include "engine/scene.h"

#include "engine/controller.h"
#include "engine/engine.h"

namespace hd {

Scene::~Scene() = default;

void Scene::enroll(GameObject& obj) {
  if (engine) engine->objectSlots().enroll(obj);
}

void Scene::adopt(GameObject& obj, GameObject* parent) {
  enroll(obj);
  obj.scene_ = this;
  obj.parent_ = parent;
  if (!obj.id_) obj.id_ = nextObjectId();
  for (auto& c : obj.children_) adopt(*c, &obj);
}

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj) {
  adopt(*obj, nullptr);
  roots_.push_back(std::move(obj));
  structureChanged();
  return *roots_.back();
}

GameObject& Scene::addChild(GameObject& parent, std::unique_ptr<GameObject> obj) {
  adopt(*obj, &parent);
  parent.children_.push_back(std::move(obj));
  structureChanged();
  return *parent.children_.back();
}

void Scene::addTemplate(std::unique_ptr<GameObject> obj) {
  // Templates are never part of the live tree: their scene stays unset so
  // they neither wake nor update.
  obj->activeInHierarchy_ = false;
  enroll(*obj);
  for (auto& c : obj->children_) adopt(*c, obj.get());
  templates_.push_back(std::move(obj));
}

std::unique_ptr<GameObject> Scene::detach(GameObject& obj) {
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() != &obj) continue;
    std::unique_ptr<GameObject> out = std::move(*it);
    list.erase(it);
    out->parent_ = nullptr;
    structureChanged();
    return out;
  }
  return nullptr;
}

void Scene::rebuild() const {
  if (!dirty_) return;
  objects_.clear();
  controllers_.clear();
  colliders_.clear();
  updaters_.clear();
  fixedUpdaters_.clear();
  std::vector<GameObject*> stack;
  std::array<std::uint32_t, kLayerCount> perLayer{};
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    objects_.push_back(o);
    // A parent is visited before its children, so its layer is known here.
    o->screenLayer_ = o->layer ? *o->layer : o->parent_ ? o->parent_->screenLayer_ : Layer::World;
    ++perLayer[static_cast<std::size_t>(o->screenLayer_)];
    for (auto& c : o->controllers()) {
      controllers_.push_back(c.get());
      const ClassInfo& info = c->classInfo();
      if (info.hasUpdate) updaters_.push_back(c.get());
      if (info.hasFixedUpdate) fixedUpdaters_.push_back(c.get());
    }
    if (o->collider) colliders_.push_back(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
  }
  // A stable counting sort by layer keeps tree order inside each layer.
  layerStart_[0] = 0;
  for (int l = 0; l < kLayerCount; ++l) layerStart_[l + 1] = layerStart_[l] + perLayer[l];
  screen_.resize(objects_.size());
  std::array<std::uint32_t, kLayerCount> next{};
  for (int l = 0; l < kLayerCount; ++l) next[l] = layerStart_[l];
  for (GameObject* o : objects_) screen_[next[static_cast<std::size_t>(o->screenLayer_)]++] = o;
  dirty_ = false;
}

const std::vector<GameObject*>& Scene::objects() const {
  rebuild();
  return objects_;
}

const std::vector<GameObject*>& Scene::screenOrder() const {
  rebuild();
  return screen_;
}

const std::vector<Controller*>& Scene::controllers() const {
  rebuild();
  return controllers_;
}

const std::vector<Controller*>& Scene::updaters() const {
  rebuild();
  return updaters_;
}

const std::vector<Controller*>& Scene::fixedUpdaters() const {
  rebuild();
  return fixedUpdaters_;
}

const std::vector<GameObject*>& Scene::colliders() const {
  rebuild();
  return colliders_;
}

void Scene::indexNames() const {
  rebuild();
  if (!namesDirty_) return;
  byName_.clear();
  byName_.reserve(objects_.size());
  // The first in tree order wins, as a walk of the tree would find it.
  for (GameObject* o : objects_) byName_.emplace(std::string_view(o->name), o);
  namesDirty_ = false;
}

GameObject* Scene::find(std::string_view name) const {
  indexNames();
  auto it = byName_.find(name);
  if (it != byName_.end() && !it->second->destroyed()) return it->second;
  return findTemplate(name);
}

GameObject* Scene::findTemplate(std::string_view name) const {
  for (auto& t : templates_)
    if (t->name == name) return t.get();
  return nullptr;
}

Controller* Scene::findController(std::string_view className) const {
  for (Controller* c : controllers())
    if (!c->destroyed() && c->className() == className) return c;
  return nullptr;
}

}  // namespace hd

/*
 * Keeps a scene's object tree together with flat lists derived from it: tree order, screen order
 * by layer, controllers, colliders and a name index. Adding or detaching a subtree patches these
 * lists in place and logs the change, so that a copy held elsewhere can follow; if the lists are
 * already stale, the scene is just marked dirty. The getters call rebuild(), which walks the whole
 * tree only when dirty. A patch must leave exactly what a full rebuild would, and treeIndex_ must
 * match an object's place in objects_, since the searches depend on both.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/controller.h"
#include "engine/engine.h"

namespace hd {

Scene::Scene(std::string name) : name_(std::move(name)) {
  // The edit logs are bounded: room for them from the start, so a spawn or
  // a removal in a running scene allocates nothing for them.
  edits_.reserve(kMaxEdits);
  listEdits_.reserve(kMaxEdits);
  // Sized like the bound that roomForListEdits() checks: 4 * 256 = 1024 controllers for 256 edits.
  listEditControllers_.reserve(4 * kMaxEdits);
}

Scene::~Scene() = default;

void Scene::enroll(GameObject& obj) {
  if (engine) engine->objectSlots().enroll(obj);
}

// Recurses so that a whole subtree gets its slots, scene and parents before it is listed. An
// object that already has an id keeps it, which is how a copied scene holds on to its original's
// ids; only an id of 0 is replaced.
void Scene::adopt(GameObject& obj, GameObject* parent) {
  enroll(obj);
  obj.scene_ = this;
  obj.parent_ = parent;
  if (!obj.id_) obj.id_ = nextObjectId();
  for (auto& c : obj.children_) adopt(*c, &obj);
}

// The object goes in as the last root before inserted() runs, because inserted() works out its
// place from the siblings already in the tree.
GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj) {
  adopt(*obj, nullptr);
  roots_.push_back(std::move(obj));
  inserted(*roots_.back());
  return *roots_.back();
}

GameObject& Scene::addChild(GameObject& parent, std::unique_ptr<GameObject> obj) {
  adopt(*obj, &parent);
  parent.children_.push_back(std::move(obj));
  inserted(*parent.children_.back());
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

// Hands ownership of the subtree to the caller, or returns null when the object is not in its
// parent's list or among the roots. removing() must run while the object is still linked, since it
// needs the subtree's children and tree indexes.
std::unique_ptr<GameObject> Scene::detach(GameObject& obj) {
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() != &obj) continue;
    removing(obj);
    std::unique_ptr<GameObject> out = std::move(*it);
    list.erase(it);
    out->parent_ = nullptr;
    return out;
  }
  return nullptr;
}

// Walks the tree depth first with its own stack. Roots and children are pushed in reverse so that
// the first one is popped first, which gives parent, first child, its descendants, then the next
// child.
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
  // Running totals: layers holding 3, 0 and 2 objects start at 0, 3 and 3, and the last entry is
  // the total, 5. An empty layer thus has equal start and end.
  for (int l = 0; l < kLayerCount; ++l) layerStart_[l + 1] = layerStart_[l] + perLayer[l];
  screen_.resize(objects_.size());
  std::array<std::uint32_t, kLayerCount> next{};
  for (int l = 0; l < kLayerCount; ++l) next[l] = layerStart_[l];
  for (GameObject* o : objects_) screen_[next[static_cast<std::size_t>(o->screenLayer_)]++] = o;
  renumber(0);
  // Room for any subtree a later spawn or removal lists.
  subtree_.reserve(objects_.size());
  walk_.reserve(objects_.size());
  dirty_ = false;
}

void Scene::renumber(std::size_t from) const {
  for (std::size_t i = from; i < objects_.size(); ++i) objects_[i]->treeIndex_ = static_cast<std::uint32_t>(i);
}

// Expects the subtree to be linked already as the last child or last root. With stale lists, or a
// parent that is not in them (an object under a template), there is no place to patch, so
// everything is left to the next rebuild.
void Scene::inserted(GameObject& top) {
  GameObject* parent = top.parent_;
  if (dirty_ || (parent && !listed(*parent))) {
    structureChanged();
    return;
  }
  // Where the subtree goes: before the object that follows it in tree order,
  // the next sibling of its nearest ancestor that has one (it is the last
  // child itself), else at the end.
  std::size_t pos = objects_.size();
  // Climbs until an ancestor has a next sibling. With roots A (children A1, A2) and B numbered 0
  // to 3, a new child of A1 goes in at 2, before A2; a new child of A2 finds no sibling there,
  // climbs to A and goes in at 3, before B.
  for (const GameObject* a = parent; a; a = a->parent_) {
    const auto& siblings = a->parent_ ? a->parent_->children_ : roots_;
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
      if (siblings[i].get() == a) {
        pos = siblings[i + 1]->treeIndex_;
        break;
      }
    if (pos != objects_.size()) break;
  }
  auto& added = subtree_;
  added.clear();
  auto& stack = walk_;
  stack.assign(1, &top);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    added.push_back(o);
    o->screenLayer_ = o->layer ? *o->layer : o->parent_ ? o->parent_->screenLayer_ : Layer::World;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(pos), added.begin(), added.end());
  // Renumbering comes before the searches below: old entries now have an index below pos or from
  // `end` on, so a binary search for `end` finds the gap.
  renumber(pos);
  const auto end = static_cast<std::uint32_t>(pos + added.size());
  // The first entry of a tree-ordered list past the new objects.
  auto after = [&](auto& list, auto objectOf) {
    return std::lower_bound(list.begin(), list.end(), end,
                            [&](const auto& e, std::uint32_t at) { return objectOf(e)->treeIndex_ < at; });
  };
  auto ofController = [](const Controller* c) { return &c->gameObject(); };
  auto ofObject = [](const GameObject* o) { return o; };
  auto& all = addedAll_;
  auto& upd = addedUpdaters_;
  auto& fixed = addedFixed_;
  auto& coll = addedColliders_;
  all.clear();
  upd.clear();
  fixed.clear();
  coll.clear();
  for (GameObject* o : added) {
    for (auto& c : o->controllers_) {
      all.push_back(c.get());
      const ClassInfo& info = c->classInfo();
      if (info.hasUpdate) upd.push_back(c.get());
      if (info.hasFixedUpdate) fixed.push_back(c.get());
    }
    if (o->collider) coll.push_back(o);
  }
  // Done before the first record, not between them: forgetting the log halfway would drop part of
  // this spawn's edits. The log then starts at the current generation, and the edits below lead to
  // the next one.
  roomForListEdits();
  const auto insertRun = [&](std::vector<Controller*>& list, const std::vector<Controller*>& run, ControllerList which) {
    if (run.empty()) return;
    const auto at = after(list, ofController);
    // The place and the start in listEditControllers_ are both taken before the insertions that
    // change them.
    listEdits_.push_back({generation_ + 1, which, true, static_cast<std::uint32_t>(at - list.begin()),
                          static_cast<std::uint32_t>(run.size()), static_cast<std::uint32_t>(listEditControllers_.size())});
    listEditControllers_.insert(listEditControllers_.end(), run.begin(), run.end());
    list.insert(at, run.begin(), run.end());
  };
  insertRun(controllers_, all, ControllerList::All);
  insertRun(updaters_, upd, ControllerList::Update);
  insertRun(fixedUpdaters_, fixed, ControllerList::FixedUpdate);
  colliders_.insert(after(colliders_, ofObject), coll.begin(), coll.end());
  ++generation_;
  if (edits_.size() + added.size() > kMaxEdits) edits_.clear();  // the engine then sorts afresh
  // Objects come in tree order, and each search sees those placed before it, so `at` is right when
  // the edits are replayed one by one. The bounds are fetched anew each time because the insert
  // can move screen_ and shifts the later layers.
  for (GameObject* o : added) {
    const auto l = static_cast<std::size_t>(o->screenLayer_);
    const auto first = screen_.begin() + layerStart_[l];
    const auto last = screen_.begin() + layerStart_[l + 1];
    const auto at = std::lower_bound(first, last, o->treeIndex_,
                                     [](const GameObject* e, std::uint32_t i) { return e->treeIndex_ < i; });
    edits_.push_back({generation_, o, o->screenLayer_, static_cast<std::uint32_t>(at - first), true, o->modal != nullptr});
    screen_.insert(at, o);
    for (std::size_t k = l + 1; k < layerStart_.size(); ++k) ++layerStart_[k];
  }
  if (!namesDirty_)
    for (GameObject* o : added) {
      auto [it, fresh] = byName_.emplace(std::string_view(o->name), o);
      if (fresh || it->second->treeIndex_ < o->treeIndex_) continue;
      // Keyed by the new object's own name: the key views the text it names.
      byName_.erase(it);
      byName_.emplace(std::string_view(o->name), o);
    }
}

void Scene::roomForListEdits() {
  // One spawn or removal records at most three list edits, one for each controller list, hence the
  // 3.
  if (listEdits_.size() + 3 > kMaxEdits || listEditControllers_.size() > 4 * kMaxEdits) forgetListEdits();
}

void Scene::removing(GameObject& top) {
  if (dirty_ || !listed(top)) {
    structureChanged();
    return;
  }
  // In tree order a subtree is one unbroken range beginning at its top, so counting its objects is
  // enough to know what leaves.
  const std::uint32_t from = top.treeIndex_;
  std::size_t count = 0;
  auto& stack = walk_;
  stack.assign(1, &top);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    ++count;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  const auto to = static_cast<std::uint32_t>(from + count);
  auto gone = [&](const GameObject* o) { return o->treeIndex_ >= from && o->treeIndex_ < to && listed(*o); };
  roomForListEdits();
  // A subtree's controllers sit together in each list (tree order): one run.
  bool runs = true;
  const auto eraseRun = [&](std::vector<Controller*>& list, ControllerList which) {
    const auto goneC = [&](const Controller* c) { return gone(&c->gameObject()); };
    const auto first = std::find_if(list.begin(), list.end(), goneC);
    const auto last = std::find_if_not(first, list.end(), goneC);
    if (first == last) return;
    if (std::find_if(last, list.end(), goneC) != list.end()) {
      runs = false;
      std::erase_if(list, goneC);
      return;
    }
    listEdits_.push_back({generation_ + 1, which, false, static_cast<std::uint32_t>(first - list.begin()),
                          static_cast<std::uint32_t>(last - first), 0});
    list.erase(first, last);
  };
  eraseRun(controllers_, ControllerList::All);
  eraseRun(updaters_, ControllerList::Update);
  eraseRun(fixedUpdaters_, ControllerList::FixedUpdate);
  std::erase_if(colliders_, gone);
  std::array<std::uint32_t, kLayerCount> removed{};
  for (std::size_t i = from; i < to; ++i) ++removed[static_cast<std::size_t>(objects_[i]->screenLayer_)];
  ++generation_;
  // Has to follow the increment: listEditsFrom_ then takes the new generation, and a copy that is
  // one behind gets null instead of an incomplete log.
  if (!runs) forgetListEdits();  // never seen; a copy of the lists is then made afresh
  if (edits_.size() + count > kMaxEdits) {
    edits_.clear();
  } else {
    // Each one's place as the edits before it in this removal leave the layer.
    std::array<std::uint32_t, kLayerCount> gonePerLayer{};
    // If a layer starts at 10 and the objects at 12 and 13 leave, both are logged at 2: once the
    // first is out, the second has moved into its place.
    for (int l = 0; l < kLayerCount; ++l)
      for (std::uint32_t i = layerStart_[static_cast<std::size_t>(l)]; i < layerStart_[static_cast<std::size_t>(l) + 1]; ++i)
        if (gone(screen_[i])) {
          const auto k = static_cast<std::size_t>(l);
          edits_.push_back({generation_, screen_[i], static_cast<Layer>(l), i - layerStart_[k] - gonePerLayer[k], false,
                            screen_[i]->modal != nullptr});
          ++gonePerLayer[k];
        }
  }
  std::erase_if(screen_, gone);
  // Each start drops by all that left in the layers before it: starts 0, 3, 3, 5 with 1, 0 and 1
  // removed become 0, 2, 2, 3.
  std::uint32_t shift = 0;
  for (int l = 0; l < kLayerCount; ++l) {
    shift += removed[static_cast<std::size_t>(l)];
    layerStart_[static_cast<std::size_t>(l) + 1] -= shift;
  }
  auto& left = subtree_;
  // Copied out before the erase, because the name index below still needs the removed objects.
  left.assign(objects_.begin() + from, objects_.begin() + to);
  objects_.erase(objects_.begin() + from, objects_.begin() + to);
  renumber(from);
  if (!namesDirty_)
    for (GameObject* o : left) {
      auto it = byName_.find(std::string_view(o->name));
      if (it == byName_.end() || it->second != o) continue;
      // The next of that name in tree order takes its place.
      GameObject* next = nullptr;
      for (GameObject* c : objects_)
        if (sameText(c->name, o->name)) {
          next = c;
          break;
        }
      // The entry is kept and rekeyed (its key views the removed one's name).
      auto node = byName_.extract(it);
      if (!next) continue;
      node.key() = std::string_view(next->name);
      node.mapped() = next;
      byName_.insert(std::move(node));
    }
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
  // The index is filled from objects_, so the tree lists have to be current first.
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
  // Looks at the top object of each template, not at its children; the first one added wins.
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

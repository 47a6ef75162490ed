#pragma once
// A loaded scene: its object tree (in draw order), its templates, and lookups.
#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace hd {

class Controller;
class Engine;

// A scene file that cannot be used: the message names the file and the entry.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Engine* engine = nullptr;
  std::string file;  // where it was read from, for messages
  // From scene data: the buttons Space and Enter press, first shown one
  // first; the labels that pop when their text changes.
  std::vector<std::string> mainAction;
  std::vector<std::string> counters;

  GameObject& addRoot(std::unique_ptr<GameObject> obj);
  GameObject& addChild(GameObject& parent, std::unique_ptr<GameObject> obj);
  void addTemplate(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> detach(GameObject& obj);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  const std::vector<std::unique_ptr<GameObject>>& templates() const { return templates_; }

  // First object of that name (templates last); nullptr when absent.
  GameObject* find(std::string_view name) const;
  GameObject* findTemplate(std::string_view name) const;
  // First controller of that class in tree order.
  Controller* findController(std::string_view className) const;

  // Every object / controller in tree order, rebuilt lazily after changes.
  const std::vector<GameObject*>& objects() const;
  const std::vector<Controller*>& controllers() const;
  const std::vector<GameObject*>& colliders() const;
  // Every object sorted by screen layer, tree order inside a layer; layer L
  // spans [layerStart(L), layerStart(L + 1)). Sorted when the structure changes.
  const std::vector<GameObject*>& screenOrder() const;
  std::uint32_t layerStart(int layer) const {
    rebuild();
    return layerStart_[static_cast<std::size_t>(layer)];
  }
  // The controllers whose class has its own Update / FixedUpdate, in tree order.
  const std::vector<Controller*>& updaters() const;
  const std::vector<Controller*>& fixedUpdaters() const;
  void structureChanged() {
    dirty_ = true;
    namesDirty_ = true;
    ++generation_;
    edits_.clear();
    forgetListEdits();
  }
  // Changes whenever the lists above may have changed.
  std::uint64_t generation() const { return generation_; }

  // One object put into or taken out of the screen order in place (a spawn,
  // a destroy): `at` is its place inside its layer, counted as the edits are
  // applied one after the other.
  struct ScreenEdit {
    std::uint64_t generation;  // the generation the edit made
    GameObject* object;
    Layer layer;
    std::uint32_t at;
    bool added;
    bool modal;  // the object is a modal (the engine's list of them changes too)
  };
  // The edits that lead from generation `from` to now, oldest first; null
  // when they are not all known (the order was sorted afresh meanwhile).
  const std::vector<ScreenEdit>* screenEditsSince(std::uint64_t from) const {
    if (dirty_ || from > generation_ || (from < generation_ && (edits_.empty() || edits_.front().generation > from + 1)))
      return nullptr;
    return &edits_;
  }

  // The same for the three controller lists: a spawn inserts its controllers
  // into each as one run, a removal takes one run out, so a copy of a list
  // (the engine's update lists) can follow it in place.
  enum class ControllerList : std::uint8_t { All, Update, FixedUpdate };
  struct ListEdit {
    std::uint64_t generation;
    ControllerList list;
    bool added;
    std::uint32_t at, count;
    std::uint32_t first;  // added: where its controllers start in listEditControllers()
  };
  // The edits from generation `from` to now, oldest first; null when they are
  // not all known.
  const std::vector<ListEdit>* listEditsSince(std::uint64_t from) const {
    if (dirty_ || from < listEditsFrom_ || from > generation_) return nullptr;
    return &listEdits_;
  }
  const std::vector<Controller*>& listEditControllers() const { return listEditControllers_; }

  std::uint64_t nextObjectId() { return ++lastId_; }
  std::uint64_t lastObjectId() const { return lastId_; }
  // A copied scene keeps its original's object ids; new objects follow them.
  void continueIdsAfter(std::uint64_t last) { lastId_ = last; }

 private:
  void rebuild() const;
  // A subtree just placed as the last child of its parent (or the last root)
  // or about to leave: the lists take or drop its objects in place, as a
  // full rebuild would order them. Anything else rebuilds in full.
  void inserted(GameObject& top);
  void removing(GameObject& top);
  bool listed(const GameObject& o) const {
    return o.treeIndex_ < objects_.size() && objects_[o.treeIndex_] == &o;
  }
  void renumber(std::size_t from) const;
  // Before an edit that makes generation_ + 1: keeps the list edits bounded.
  void roomForListEdits();
  void forgetListEdits() {
    listEdits_.clear();
    listEditControllers_.clear();
    listEditsFrom_ = generation_;
  }
  // The name index is only wanted by lookups, which are rare next to the
  // spawns and removals that change the tree: it is rebuilt on demand.
  void indexNames() const;
  void adopt(GameObject& obj, GameObject* parent);
  // Gives the object its slot in the engine's reference table.
  void enroll(GameObject& obj);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> templates_;
  mutable bool dirty_ = true;
  mutable bool namesDirty_ = true;
  std::uint64_t generation_ = 0;
  mutable std::vector<GameObject*> objects_;
  mutable std::vector<Controller*> controllers_;
  mutable std::vector<GameObject*> colliders_;
  mutable std::vector<GameObject*> screen_;
  mutable std::array<std::uint32_t, kLayerCount + 1> layerStart_{};
  std::vector<ScreenEdit> edits_;  // since the last full sort, at most kMaxEdits
  std::vector<ListEdit> listEdits_;  // since generation listEditsFrom_, at most kMaxEdits
  std::vector<Controller*> listEditControllers_;
  std::uint64_t listEditsFrom_ = 0;
  static constexpr std::size_t kMaxEdits = 256;
  mutable std::vector<Controller*> updaters_;
  mutable std::vector<Controller*> fixedUpdaters_;
  mutable std::unordered_map<std::string_view, GameObject*> byName_;
  // Scratch for the incremental updates, kept: a spawn or a removal in a
  // steady scene allocates no working memory.
  mutable std::vector<GameObject*> subtree_, walk_;
  std::vector<GameObject*> addedColliders_;
  std::vector<Controller*> addedAll_, addedUpdaters_, addedFixed_;
  std::uint64_t lastId_ = 0;
};

}  // namespace hd

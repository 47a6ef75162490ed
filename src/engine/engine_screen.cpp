// The screen order, the modal on top and what it leaves reachable.
#include <algorithm>

#include "engine/engine.h"

namespace hd {

// Returns the cached list while the epoch and both generations match. If only the current scene's
// generation moved it tries patchScreen, and otherwise it builds the list again. Each change also
// brings screenIndex_ up to date on the objects.
const Engine::ScreenList& Engine::screen() const {
  const std::uint64_t sceneGen = scene_ ? scene_->generation() : 0;
  ScreenList& c = screen_;
  if (c.valid && c.epoch == sceneEpoch_ && c.sceneGen == sceneGen && c.persistentGen == persistent_->generation())
    return c;
  // Raised for a patch as well as a rebuild, so shownScreenOrder filters again after either.
  ++screenVersion_;
  if (c.valid && c.epoch == sceneEpoch_ && c.persistentGen == persistent_->generation() && patchScreen(sceneGen)) {
    c.sceneGen = sceneGen;
    topValid_ = false;
    ++orderCounts_.screenPatches;
    return c;
  }
  ++orderCounts_.screenSorts;
  c.list.clear();
  c.modals.clear();
  c.liveMissing = false;
  // top_ points into the modals just cleared, so it must be looked up again.
  topValid_ = false;
  const Scene* parts[2] = {scene_.get(), persistent_.get()};
  for (int l = 0; l < kLayerCount; ++l) {
    // Start of each layer in the joined list. With four objects in the first layer and two in the
    // second, the starts are 0, 4 and 6; the entry after the loop closes the last layer.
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
    // Added in screen order, so the last entry is the top-most modal.
    c.modals.push_back(std::move(m));
  }
  c.epoch = sceneEpoch_;
  c.sceneGen = sceneGen;
  c.persistentGen = persistent_->generation();
  c.valid = true;
  return c;
}

// Replays the scene's recorded edits on the cached list. It may give up with the list half
// changed, because screen then clears it and starts over.
bool Engine::patchScreen(std::uint64_t sceneGen) const {
  if (!scene_ || scene_->generation() != sceneGen) return false;
  const auto* edits = scene_->screenEditsSince(screen_.sceneGen);
  if (!edits) return false;
  ScreenList& c = screen_;
  // An added object might bear the name a modal was missing, which only a rebuild looks up.
  if (c.liveMissing) return false;
  std::size_t lowest = c.list.size();
  // Inside each layer the scene's objects come first, then the persistent ones.
  for (const Scene::ScreenEdit& e : *edits) {
    if (e.generation <= c.sceneGen) continue;
    if (e.modal) return false;
    const auto l = static_cast<std::size_t>(e.layer);
    // The edit counts from the start of its layer, where the scene's objects lie first. With the
    // layer starting at 4, an edit at 2 lands at index 6, and an insertion there moves the start
    // of each later layer up by one.
    const std::size_t pos = c.layerStart[l] + e.at;
    if (e.added) {
      if (pos > c.layerStart[l + 1]) return false;
      c.list.insert(c.list.begin() + static_cast<std::ptrdiff_t>(pos), e.object);
      for (std::size_t k = l + 1; k < c.layerStart.size(); ++k) ++c.layerStart[k];
    } else {
      if (pos >= c.layerStart[l + 1] || c.list[pos] != e.object) return false;
      // Removing an object that a modal lists as live would leave a stale pointer in that list, so
      // this asks for a rebuild.
      for (const ModalEntry& m : c.modals)
        if (std::find(m.live.begin(), m.live.end(), e.object) != m.live.end()) return false;
      c.list.erase(c.list.begin() + static_cast<std::ptrdiff_t>(pos));
      for (std::size_t k = l + 1; k < c.layerStart.size(); ++k) --c.layerStart[k];
    }
    lowest = std::min(lowest, pos);
  }
  // Entries before the lowest edit have not moved and keep their index.
  for (std::size_t i = lowest; i < c.list.size(); ++i) c.list[i]->screenIndex_ = static_cast<std::uint32_t>(i);
  return true;
}

const std::vector<GameObject*>& Engine::screenOrder() const { return screen().list; }

const std::vector<GameObject*>& Engine::shownScreenOrder() const {
  const auto& all = screen().list;
  ShownList& s = shownList_;
  // Showing or hiding leaves the full order alone, so the filtered list needs a key of its own
  // beside the screen version.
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
  // Must come before the test of topValid_, which this call may clear. Finding no modal is cached
  // as well.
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
  // Static, so the returned reference stays valid when no modal is open.
  static const std::vector<GameObject*> kNone;
  const ModalEntry* m = topModalEntry();
  return m ? m->live : kNone;
}

// With the top modal at index 10, the modal itself and an object at 12 are reachable. An object at
// 4 is reachable only if it or one of its ancestors is in the modal's live list.
bool Engine::reachable(const GameObject& o) const {
  const ModalEntry* m = topModalEntry();
  if (!m || o.screenIndex_ >= m->object->screenIndex_) return true;
  for (const GameObject* a = &o; a; a = a->parent_)
    for (const GameObject* live : m->live)
      if (a == live) return true;
  return false;
}

void Engine::objectToggled(GameObject& obj, bool shown) {
  // A scene setting up its panels in its first frame is not the player opening them.
  if (time_.frameCount <= sceneFrame_ + 1) return;
  // Besides the two roles, an object with children and a picture that blocks the pointer counts as
  // a panel.
  const bool panel = obj.role == Role::Panel || obj.role == Role::Popup ||
                     (!obj.children().empty() && obj.image && obj.image->raycastTarget);
  if (panel) emit(shown ? GameEvent::PanelOpen : GameEvent::PanelClose);
}

}  // namespace hd

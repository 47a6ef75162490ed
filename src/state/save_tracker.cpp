#include "state/save_tracker.h"

#include "engine/controller.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

void SaveTracker::track(World& w, std::span<const std::string_view> keys, Controller& owner) {
  entries_.clear();
  shadow_.clear();
  owner_ = &owner;
  for (std::string_view key : keys) {
    const StoreKey* k = findStoreKey(key);
    if (!k) continue;
    Entry e{k->key};
    if (!k->onController) {
      const WorldField* f = World::field(k->owner, k->key);
      if (!f || f->kind != ValueKind::Int) continue;
      e.worldAddr = f->addr;
    } else {
      if (owner.className() != k->owner) continue;
      const FieldInfo* f = owner.classInfo().field(k->key);
      if (!f || f->kind != FieldKind::Int) continue;
      e.field = f;
    }
    entries_.push_back(e);
    shadow_.push_back(*slot(w, e));
  }
}

void SaveTracker::stop() {
  entries_.clear();
  shadow_.clear();
  owner_.reset();
}

int* SaveTracker::slot(World& w, const Entry& e) const {
  if (e.worldAddr) return static_cast<int*>(e.worldAddr(w));
  Controller* owner = owner_.get();
  return owner ? static_cast<int*>(e.field->addr(*owner)) : nullptr;
}

bool SaveTracker::sync(World& w) {
  if (entries_.empty()) return false;
  bool changed = false;
  for (std::size_t i = 0; i < entries_.size() && !changed; ++i)
    if (const int* s = slot(w, entries_[i])) changed = *s != shadow_[i];
  if (changed) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (const int* s = slot(w, entries_[i])) {
        w.prefs.setInt(entries_[i].key, *s);
        shadow_[i] = *s;
      }
    ++syncs_;
  }
  // The scene that owned the set has gone: its last changes are written.
  if (!owner_.get()) stop();
  return changed;
}

}  // namespace hd

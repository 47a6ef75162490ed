/*
 * Follows a scene's int fields by keeping a shadow copy of the value last written for each.
 * track() resolves the keys once, to offsets in the world or to fields of the owner, and takes the
 * first shadows; sync() compares and, on one difference, writes the whole set. Entry i and shadow
 * i belong together, so the paired vectors must grow and empty together.
 */
#include "state/save_tracker.h"

#include "engine/controller.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {
// Reads the bytes there as an int, so only offsets that track() took from Int fields may come in.
int& at(World& w, std::ptrdiff_t offset) { return *reinterpret_cast<int*>(reinterpret_cast<char*>(&w) + offset); }
}  // namespace

void SaveTracker::track(World& w, std::span<const std::string_view> keys, Controller& owner) {
  stop();
  owner_ = &owner;
  for (std::string_view key : keys) {
    const StoreKey* k = findStoreKey(key);
    // Keys that are unknown, not ints, or held by another controller class are passed over without
    // a word.
    if (!k) continue;
    if (!k->onController) {
      const WorldField* f = World::field(k->owner, k->key);
      if (!f || f->kind != ValueKind::Int) continue;
      const std::ptrdiff_t offset = static_cast<char*>(f->addr(w)) - reinterpret_cast<char*>(&w);
      world_.push_back({k->key, offset});
      // The shadow starts from the field and not from the store, so only changes made after
      // track() count.
      worldShadow_.push_back(at(w, offset));
    } else {
      if (owner.className() != k->owner) continue;
      const FieldInfo* f = owner.classInfo().field(k->key);
      if (!f || f->kind != FieldKind::Int) continue;
      held_.push_back({k->key, f});
      heldShadow_.push_back(*static_cast<int*>(f->addr(owner)));
    }
  }
}

void SaveTracker::stop() {
  world_.clear();
  worldShadow_.clear();
  held_.clear();
  heldShadow_.clear();
  owner_.reset();
}

bool SaveTracker::sync(World& w) {
  if (world_.empty() && held_.empty()) return false;
  Controller* owner = owner_.get();
  bool changed = false;
  // Both scans end at the first difference, since one is enough to write everything.
  for (std::size_t i = 0; i < world_.size() && !changed; ++i) changed = at(w, world_[i].offset) != worldShadow_[i];
  if (owner)
    for (std::size_t i = 0; i < held_.size() && !changed; ++i)
      changed = *static_cast<int*>(held_[i].field->addr(*owner)) != heldShadow_[i];
  if (changed) {
    for (std::size_t i = 0; i < world_.size(); ++i) {
      const int v = at(w, world_[i].offset);
      w.prefs.setInt(world_[i].key, v);
      worldShadow_[i] = v;
    }
    if (owner)
      for (std::size_t i = 0; i < held_.size(); ++i) {
        const int v = *static_cast<int*>(held_[i].field->addr(*owner));
        w.prefs.setInt(held_[i].key, v);
        heldShadow_[i] = v;
      }
    ++syncs_;
  }
  // The scene that owned the set has gone: its last changes are written.
  if (!owner) stop();
  return changed;
}

}  // namespace hd

/*
 * Builds one list of all store keys from the world's field table and the key table, and moves
 * values between the store and the fields they name. The lists and save sets are made on first use
 * and then stay fixed. Single-key reads and writes go through storeSlot, which finds the int
 * behind a key; LoadDATA and SaveDATA walk the progress fields directly instead.
 */
#include "state/store_keys.h"

#include <algorithm>

#include "state/world.h"

namespace hd {

namespace {

struct Tables {
  std::vector<StoreKey> all;
  std::vector<std::string_view> progress;
  std::vector<std::string_view> homeSet, tripSet, sleepSet;
};

const KeyRow* rowOf(std::string_view key) {
  for (const KeyRow& r : key_table::kAll)
    if (r.key == key) return &r;
  return nullptr;
}

// The static is built once and never changed, so the spans and StoreKey pointers handed out stay
// valid while the program runs.
const Tables& tables() {
  static const Tables t = [] {
    Tables out;
    for (const WorldField& f : World::fields()) {
      if (!f.progress) continue;
      const KeyRow* row = rowOf(f.name);
      // A progress field without a row gets no uses, yet it still joins the sets built with the
      // whole block.
      out.all.push_back({f.name, f.owner, true, false, row ? row->uses : 0u});
      out.progress.push_back(f.name);
    }
    for (const KeyRow& r : key_table::kAll) {
      const WorldField* f = r.onController ? nullptr : World::field(r.owner, r.key);
      // Without this skip a block key that also has a row would be listed twice, and so be saved
      // twice in a set.
      if (f && f->progress) continue;  // listed above, with its uses
      out.all.push_back({r.key, r.owner, false, r.onController, r.uses});
    }
    // Takes a key when it has at least one of the wanted uses or, with `block`, when it is a
    // progress key. Each key is tested once, so one that matches several ways still appears once,
    // in table order.
    const auto set = [&out](std::uint32_t uses, bool block) {
      std::vector<std::string_view> keys;
      for (const StoreKey& k : out.all)
        if ((k.uses & uses) || (block && k.progress)) keys.push_back(k.key);
      return keys;
    };
    out.homeSet = set(kUseHomeSave, true);
    out.tripSet = set(kUseTripEnd | kUseTripKeeps | kUseTripSale, false);
    out.sleepSet = set(kUseSleep, true);
    return out;
  }();
  return t;
}

}  // namespace

const std::vector<StoreKey>& storeKeys() { return tables().all; }

std::span<const std::string_view> homeSaveSet() { return tables().homeSet; }
std::span<const std::string_view> tripSaveSet() { return tables().tripSet; }
std::span<const std::string_view> sleepSaveSet() { return tables().sleepSet; }

std::span<const std::string_view> progressKeys() { return tables().progress; }

const StoreKey* findStoreKey(std::string_view key) {
  for (const StoreKey& k : storeKeys())
    if (k.key == key) return &k;
  return nullptr;
}

// World state ignores `owner`. A controller's key needs an owner of exactly the class named in the
// table, so that a field of the same name in another class is not taken for it.
int* storeSlot(World& world, std::string_view key, Controller* owner) {
  const StoreKey* k = findStoreKey(key);
  if (!k) return nullptr;
  if (!k->onController) return world.intField(k->owner, k->key);
  if (!owner || owner->className() != k->owner) return nullptr;
  const FieldInfo* f = owner->classInfo().field(k->key);
  if (!f || f->kind != FieldKind::Int) return nullptr;
  return static_cast<int*>(f->addr(*owner));
}

void storeRead(World& world, std::string_view key, Controller* owner) {
  // The field's own value is the default, so a key the store lacks leaves the field as it is.
  if (int* slot = storeSlot(world, key, owner)) *slot = world.prefs.getInt(key, *slot);
}

void storeWrite(World& world, std::string_view key, Controller* owner) {
  if (int* slot = storeSlot(world, key, owner)) world.prefs.setInt(key, *slot);
}

// Keys without a slot are skipped, so a list may mix world and controller keys even when no owner
// is given.
void storeReadAll(World& world, std::span<const std::string_view> list, Controller* owner) {
  for (std::string_view k : list) storeRead(world, k, owner);
}

void storeWriteAll(World& world, std::span<const std::string_view> list, Controller* owner) {
  for (std::string_view k : list) storeWrite(world, k, owner);
}

namespace {
// The progress block as direct field addresses, resolved once per call site
// order; the block is the hot part of every save.
template <class F>
void forProgress(World& world, F f) {
  // The cast relies on every progress field being an int; a field of another type must not be
  // marked as progress.
  for (const WorldField& wf : World::fields())
    if (wf.progress) f(wf.name, *static_cast<int*>(wf.addr(world)));
}
}  // namespace

void LoadDATA(World& world) {
  forProgress(world, [&](std::string_view key, int& v) { v = world.prefs.getInt(key, v); });
}

// Writes every progress field, changed or not.
void SaveDATA(World& world) {
  forProgress(world, [&](std::string_view key, int& v) { world.prefs.setInt(key, v); });
}

}  // namespace hd

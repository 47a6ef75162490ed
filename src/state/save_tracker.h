#pragma once
// Keeps the store in step with the world: at the end of every frame in which
// a field of the current scene's save set changed, the whole set is written,
// so the pieces of one change (goods and payment, the counts of one kept
// fish, a day and its season) reach the store together. Frames that changed
// nothing cost one comparison per field.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/ref.h"

namespace hd {

class Controller;
struct FieldInfo;
struct World;

class SaveTracker {
 public:
  // Starts following `keys` for the scene `owner` belongs to; the keys held
  // by a controller are read from `owner`. Call before the scene reads the
  // store, so that what the start changes (a calendar wrap) is written too.
  void track(World& w, std::span<const std::string_view> keys, Controller& owner);
  void stop();
  bool tracking() const { return !entries_.empty(); }
  // Writes the set whole when any field differs from its last written value.
  // True when it wrote. A set whose scene has gone is dropped.
  bool sync(World& w);
  // Sets written so far (tests).
  std::uint64_t syncs() const { return syncs_; }

 private:
  struct Entry {
    std::string_view key;
    void* (*worldAddr)(World&) = nullptr;  // world state
    const FieldInfo* field = nullptr;      // or a field of the owner
  };
  int* slot(World& w, const Entry& e) const;

  std::vector<Entry> entries_;
  std::vector<int> shadow_;
  Ref<Controller> owner_;
  std::uint64_t syncs_ = 0;
};

}  // namespace hd

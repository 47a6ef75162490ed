#pragma once
// Keeps the store in step with the world: at the end of every frame in which
// a field of the current scene's save set changed, the whole set is written,
// so the pieces of one change (goods and payment, the counts of one kept
// fish, a day and its season) reach the store together. Frames that changed
// nothing cost one comparison per field.
#include <cstddef>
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
  bool tracking() const { return !world_.empty() || !held_.empty(); }
  // Writes the set whole when any field differs from its last written value.
  // True when it wrote. A set whose scene has gone is dropped.
  bool sync(World& w);
  // Sets written so far (tests).
  std::uint64_t syncs() const { return syncs_; }

 private:
  // World state, by where it sits in the world (no call per frame).
  struct WorldEntry {
    std::string_view key;
    std::ptrdiff_t offset;
  };
  // A field of the owner.
  struct HeldEntry {
    std::string_view key;
    const FieldInfo* field;
  };
  std::vector<WorldEntry> world_;
  std::vector<int> worldShadow_;
  std::vector<HeldEntry> held_;
  std::vector<int> heldShadow_;
  Ref<Controller> owner_;
  std::uint64_t syncs_ = 0;
};

}  // namespace hd

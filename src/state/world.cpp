/*
 * Builds one table from the world's field list, giving each field its owner, name, value kind and
 * a way to reach its address, so a caller holding two strings can find it. The table is made on
 * first use and serves every World.
 */
#include "state/world.h"

#include <type_traits>

namespace hd {

namespace {
template <class T>
constexpr ValueKind kindOf() {
  if constexpr (std::is_same_v<T, int>) return ValueKind::Int;
  if constexpr (std::is_same_v<T, float>) return ValueKind::Float;
  if constexpr (std::is_same_v<T, bool>) return ValueKind::Bool;
  if constexpr (std::is_same_v<T, std::string>) return ValueKind::String;
}
}  // namespace

const std::vector<WorldField>& World::fields() {
  static const std::vector<WorldField> table = [] {
    std::vector<WorldField> t;
#define HD_OWNER(Owner)
#define HD_OWNER_END
// The lambda captures nothing, so it fits WorldField's plain function pointer; the World comes in
// with each call.
#define HD_FIELD(O, type, name, init, progress) \
  t.push_back({#O, #name, kindOf<type>(), [](World& w) -> void* { return &w.O.name; }, progress != 0});
#include "state/world_fields.inc"
#undef HD_OWNER
#undef HD_FIELD
#undef HD_OWNER_END
    return t;
  }();
  return table;
}

const WorldField* World::field(std::string_view owner, std::string_view name) {
  for (const WorldField& f : fields())
    if (f.owner == owner && f.name == name) return &f;
  return nullptr;
}

int* World::intField(std::string_view owner, std::string_view name) {
  const WorldField* f = field(owner, name);
  if (!f || f->kind != ValueKind::Int) return nullptr;
  return static_cast<int*>(f->addr(*this));
}

}  // namespace hd

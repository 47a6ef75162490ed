/*
 * Expands the field-list macros once into a flat table of the owner records' fields, then finds
 * entries by owner and name so that text keys can reach typed members of a given World.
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
// The lambda captures nothing, so it converts to the plain function pointer in WorldField. A row
// therefore holds no address until it is given a World, and one table serves them all.
#define HD_ROW(O, type, name, init, stored) \
  t.push_back({#O, #name, kindOf<type>(), [](World& w) -> void* { return &w.O.name; }, stored != 0});
#define HD_OWNER_ROWS(Owner) HD_FIELDS_##Owner(HD_ROW, Owner)
    HD_WORLD_OWNERS(HD_OWNER_ROWS)
#undef HD_OWNER_ROWS
#undef HD_ROW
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

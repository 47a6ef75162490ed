#pragma once
// The harbour decorations the day scenes dress from the saved equipment:
// farm stage, kitchen stage, rod, tank, engine, season icon, festival eve.
#include <cstddef>
#include <vector>

#include "engine/object.h"

namespace hd {

class GameObject;
struct World;

struct HarbourDecor {
  ObjectRef FarmBase;
  ObjectRef FarmBaseLv2;
  ObjectRef FarmBaseLv3;
  ObjectRef KitchenBase;
  const ObjectList* Kitchen = nullptr;  // stove levels 1, 2, 3+
  const ObjectList* RodBoat = nullptr;  // [1] while rod 2 is in use
  const ObjectList* Tank = nullptr;     // [1] while tank 2 is in use
  const ObjectList* Engine = nullptr;   // [1] while engine 2 is in use
  const ObjectList* SeasonIcon = nullptr;
};

// Shows each group's element for the world's state; a group left null is
// not in the scene. Season values outside 1..3 leave the icons as they are.
void DressHarbour(const World& w, const HarbourDecor& d);

// Shows element `index` of `group` and hides the others; an index outside
// the group hides them all.
void ShowOnly(const ObjectList& group, int index);

// The eve of a festival day: days 6, 13, 20 and 27.
bool IsFestivalEve(int endofday);

}  // namespace hd

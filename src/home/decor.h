#pragma once
// The harbour decorations the day scenes dress from the saved equipment:
// farm stage, kitchen stage, rod, tank, engine, season icon, festival eve.
#include <cstddef>
#include <vector>

namespace hd {

class GameObject;
struct World;

struct HarbourDecor {
  GameObject* FarmBase = nullptr;
  GameObject* FarmBaseLv2 = nullptr;
  GameObject* FarmBaseLv3 = nullptr;
  GameObject* KitchenBase = nullptr;
  const std::vector<GameObject*>* Kitchen = nullptr;  // stove levels 1, 2, 3+
  const std::vector<GameObject*>* RodBoat = nullptr;  // [1] while rod 2 is in use
  const std::vector<GameObject*>* Tank = nullptr;     // [1] while tank 2 is in use
  const std::vector<GameObject*>* Engine = nullptr;   // [1] while engine 2 is in use
  const std::vector<GameObject*>* SeasonIcon = nullptr;
};

// Shows each group's element for the world's state; a group left null is
// not in the scene. Season values outside 1..3 leave the icons as they are.
void DressHarbour(const World& w, const HarbourDecor& d);

// Shows element `index` of `group` and hides the others; an index outside
// the group hides them all.
void ShowOnly(const std::vector<GameObject*>& group, int index);

// The eve of a festival day: days 6, 13, 20 and 27.
bool IsFestivalEve(int endofday);

}  // namespace hd

/*
 * Switches harbour decorations on and off to match the saved equipment levels and the season.
 */
#include "home/decor.h"

#include "engine/controller.h"
#include "state/calendar_wrap.h"
#include "state/world.h"

namespace hd {

void ShowOnly(const ObjectList& group, int index) {
  // Compared as int, so an index of -1 matches no element and hides the whole group.
  for (std::size_t i = 0; i < group.size(); ++i) SetActive(group[i], static_cast<int>(i) == index);
}

// The range test comes first, so DayClass is asked only about days 1 to 28.
bool IsFestivalEve(int endofday) { return endofday >= 1 && endofday <= 28 && DayClass(endofday) == 6; }

void DressHarbour(const World& w, const HarbourDecor& d) {
  const auto& s = w.DataSave;
  SetActive(d.FarmBase, s.Farm >= 1);
  SetActive(d.FarmBaseLv2, s.Farm == 2);
  SetActive(d.FarmBaseLv3, s.Farm >= 3);
  SetActive(d.KitchenBase, s.Stove >= 1);
  // A stored level below 1 shows no stove (and is no level to count down from).
  if (d.Kitchen) ShowOnly(*d.Kitchen, s.Stove >= 3 ? 2 : s.Stove >= 1 ? s.Stove - 1 : -1);
  // Any value other than 1 falls back to element 0.
  if (d.RodBoat) ShowOnly(*d.RodBoat, s.RodChange == 1 ? 1 : 0);
  if (d.Tank) ShowOnly(*d.Tank, s.TankChange == 1 ? 1 : 0);
  if (d.Engine) ShowOnly(*d.Engine, s.EngineChange == 1 ? 1 : 0);
  const int season = w.HomeController.Season;
  if (d.SeasonIcon && season >= 1 && season <= 3) ShowOnly(*d.SeasonIcon, season - 1);
}

}  // namespace hd

/*
 * Adds the scripts for day's end, calendar, sleep and festival results to the given registry, one
 * line for each class.
 */
#include "days/calendar.h"
#include "days/end_day.h"
#include "days/festival_results.h"
#include "days/sleep.h"
#include "engine/controller.h"

namespace hd {
void registerDays(Registry& r) {
  r.add<EndDayScript>();
  r.add<PlayerEndday>();
  r.add<LoadEndgame>();
  r.add<Calender>();
  r.add<SleepControler>();
  r.add<GovernorScript>();
  r.add<FestivalEndScript>();
  r.add<EndFestivalControl>();
  r.add<PlayerFestival>();
  r.add<LoadEndFestivalVegetable>();
}
}  // namespace hd

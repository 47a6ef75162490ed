#include "days/calendar.h"

#include <string>

#include "days/count_up.h"
#include "home/decor.h"
#include "state/store_keys.h"
#include "state/world.h"

namespace hd {

namespace {
constexpr int kDaysInMonth = 28;
}  // namespace

void Calender::Describe(ClassBuilder<Calender>& b) {
  HD_FIELDS(b, Calender, CalenderSeasonText, CalenderYearText, CheckDate, CalenderSeasonIcon)
  for (int n = 1; n <= kDaysInMonth; ++n) b.op("Date" + std::to_string(n), [n](Calender& c) { c.Date(n); });
}

void Calender::Date(int day) { ShowOnly(CheckDate, day - 1); }

void Calender::Start() {
  World& w = world();
  // The store may still hold the day before the last rollover (29); the
  // home scene's wrap repairs it on the next frame and Update re-marks day 1.
  storeReadAll(w, keys::kCalendarReads);
  const int day = w.HomeController.Endofday;
  if (day >= 1 && day <= kDaysInMonth) Date(day);
}

void Calender::Update() {
  const auto& h = world().HomeController;
  SetText(CalenderYearText, formatInt(yearBuf_, h.Year));
  if (h.Endofday == 1) Date(1);
  if (h.Season >= 1 && h.Season <= 3) {
    SetTextId(CalenderSeasonText, SeasonId(h.Season));
    ShowOnly(CalenderSeasonIcon, h.Season - 1);
  }
}

}  // namespace hd

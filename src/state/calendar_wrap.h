#pragma once
#include <string_view>

#include "state/world.h"

namespace hd {

// Day rollovers only add 1 to the day; the home scene wraps day 29 into the
// next season, and season 4 into the next year.
inline void CalendarWrap(World& w) {
  auto& h = w.HomeController;
  if (h.Endofday > 28) {
    AddTo(h.Season, 1);
    h.Endofday = 1;
  }
  if (h.Season > 3) {
    AddTo(h.Year, 1);
    h.Season = 1;
  }
}

// "Spring", "Summer", "Rainy" for seasons 1..3; empty for any other value.
inline std::string_view SeasonName(int season) {
  static constexpr std::string_view kNames[] = {"Spring", "Summer", "Rainy"};
  return season >= 1 && season <= 3 ? kNames[season - 1] : std::string_view{};
}

// The season's catalogue id ("season.spring"); empty for any other value.
inline std::string_view SeasonId(int season) {
  static constexpr std::string_view kIds[] = {"season.spring", "season.summer", "season.rainy"};
  return season >= 1 && season <= 3 ? kIds[season - 1] : std::string_view{};
}

// The day of the week, 1..7 (W1..W7).
// Widened: a stored day may be any int, INT_MIN included.
inline int DayClass(int endofday) { return static_cast<int>(((static_cast<long long>(endofday) - 1) % 7 + 7) % 7 + 1); }

}  // namespace hd

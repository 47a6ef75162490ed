#pragma once
// The calendar panel: the month's day marker, the season and the year.
#include <string_view>
#include <vector>

#include "engine/controller.h"
#include "state/calendar_wrap.h"

namespace hd {

class Calender : public ControllerOf<Calender> {
 public:
  static constexpr const char* kClassName = "Calender";
  static void Describe(ClassBuilder<Calender>& b);

  ObjectRef CalenderSeasonText, CalenderYearText;
  ObjectList CheckDate;  // [i] marks day i + 1
  ObjectList CalenderSeasonIcon;

  void Start() override;
  void Update() override;
  // Marks day `day` (1..28) and clears the other 27 markers.
  void Date(int day);

 private:
  char yearBuf_[16] = {};
};

}  // namespace hd

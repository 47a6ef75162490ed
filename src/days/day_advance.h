#pragma once
// Every way of ending a day (a trip's end, sleep, leaving the festival) moves
// the same six counters on by one, saves, and goes home through the shared
// scene change. The three next-day controllers inherit NextDayStep.
#include <span>
#include <string_view>

#include "engine/controller.h"

namespace hd {

struct World;

// Adds 1 to the day of the month, the three plot counters and the two survey
// counters. The day is not wrapped: 29 is rolled over by the next home start.
void AdvanceDayCounters(World& w);

struct NextDayStep {
  ObjectRef transition;     // the fade, trigger "Start"
  ObjectRef loadingScreen;  // shown once the load is requested
  ObjectRef slider;         // load progress
  int ClickOne = 0;         // 1 once the way home has begun

  template <class T>
  static void describeStep(ClassBuilder<T>& b) {
    b.field("transition", &NextDayStep::transition);
    b.field("loadingScreen", &NextDayStep::loadingScreen);
    b.field("slider", &NextDayStep::slider);
    b.field("ClickOne", &NextDayStep::ClickOne);
  }

 protected:
  // Advances the day and writes `saveKeys` (after `credit` ran). False, with
  // nothing changed, when the step already ran in this scene.
  template <class Credit>
  bool advanceDay(World& w, std::span<const std::string_view> saveKeys, Credit&& credit) {
    if (ClickOne == 1) return false;
    AdvanceDayCounters(w);
    credit();
    writeKeys(w, saveKeys);
    return true;
  }
  // Sets ClickOne and starts the fade and the asynchronous load of "Home".
  void goHome(Controller& owner);

 private:
  static void writeKeys(World& w, std::span<const std::string_view> keys);
};

}  // namespace hd

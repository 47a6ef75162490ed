/*
 * Declares the controller that shows the sleep scene on Start and ends the day through Sleep.
 */
#pragma once
// The sleep scene: ends a day without a trip.
#include <vector>

#include "days/day_advance.h"
#include "engine/controller.h"

namespace hd {

class DataSave;

class SleepControler : public ControllerOf<SleepControler>, public NextDayStep {
 public:
  static constexpr const char* kClassName = "SleepControler";
  static void Describe(ClassBuilder<SleepControler>& b);

  // Optional: when unset, Sleep saves the world directly through the free SaveDATA function.
  Ref<DataSave> SaveHomeData;
  ObjectRef PeopleTipText;
  float transitionTime = 0;
  ObjectRef FarmBase, FarmBaseLv2, FarmBaseLv3, KitchenBase, FestivalMake;
  ObjectList RodBoat, Kitchen, Engine;

  void Start() override;
  void Sleep();
};

}  // namespace hd

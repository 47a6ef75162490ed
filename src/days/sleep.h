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

  DataSave* SaveHomeData = nullptr;
  GameObject* PeopleTipText = nullptr;
  float transitionTime = 0;
  GameObject *FarmBase = nullptr, *FarmBaseLv2 = nullptr, *FarmBaseLv3 = nullptr, *KitchenBase = nullptr,
             *FestivalMake = nullptr;
  std::vector<GameObject*> RodBoat, Kitchen, Engine;

  void Start() override;
  void Sleep();
};

}  // namespace hd

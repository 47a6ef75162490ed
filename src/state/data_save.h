#pragma once
// The scene component over the progress block: it reads the block when its
// scene starts and offers the block's load and save operations.
#include "engine/controller.h"

namespace hd {

class DataSave : public ControllerOf<DataSave> {
 public:
  static constexpr const char* kClassName = "DataSave";
  static void Describe(ClassBuilder<DataSave>& b);

  void Start() override;
  void LoadDATA();
  void SaveDATA();
};

}  // namespace hd

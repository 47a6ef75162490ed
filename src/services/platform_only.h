#pragma once
// Hides its object where what the object leads to does not exist here: a
// store page to rate or buy on, a games service to sign in to, a way to quit.
#include <string>

#include "engine/controller.h"

namespace hd {

class PlatformOnly : public ControllerOf<PlatformOnly> {
 public:
  static constexpr const char* kClassName = "PlatformOnly";
  static void Describe(ClassBuilder<PlatformOnly>& b);

  // "store_page", "games_service" or "quit".
  std::string needs;

  void Start() override;
  // Whether `needs` is met by the settings (an unknown need is not).
  bool met() const;
};

}  // namespace hd

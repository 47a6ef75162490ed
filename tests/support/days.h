#pragma once
// A fresh game with an in-memory store for the day tests.
#include <gtest/gtest.h>

#include <string>

#include "support/game_harness.h"

namespace hd::testing {

class DaysTest : public ::testing::Test, public GameHarness {
 protected:
  // Runs until the named scene is current and has started.
  bool reach(const std::string& scene, double seconds = 10) {
    if (!runUntil([&] { return engine().sceneName() == scene; }, seconds)) return false;
    frames(1);
    return true;
  }
};

}  // namespace hd::testing

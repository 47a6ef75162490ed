// The harness names what a test asked for and did not find, and stops the
// test there instead of going on with a stand-in.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/engine_harness.h"

namespace hd::testing {
namespace {

class Plain : public ControllerOf<Plain> {
 public:
  static constexpr const char* kClassName = "Plain";
  static void Describe(ClassBuilder<Plain>&) {}
};

TEST(Harness, WhatIsMissingFailsTheTestWithItsName) {
  EngineHarness h;
  h.add<Plain>();
  h.load("Yard", R"({"name": "Yard", "objects": [{"name": "Dock", "controllers": ["Plain"]}, {"name": "Sign"}]})");
  auto stops = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const Missing&) {
      return true;
    }
    return false;
  };
  bool stopped = false;
  EXPECT_NONFATAL_FAILURE(stopped = stops([&] { h.object("Nobody"); }), "no object \"Nobody\" in scene Yard");
  EXPECT_TRUE(stopped);
  EXPECT_NONFATAL_FAILURE(stopped = stops([&] { h.text("Sign"); }), "object \"Sign\" has no label");
  EXPECT_TRUE(stopped);
  EXPECT_NONFATAL_FAILURE(stopped = stops([&] { EngineHarness::call(h.controller<Plain>(), "Go"); }),
                          "Plain has no operation Go");
  EXPECT_TRUE(stopped);
  EXPECT_NONFATAL_FAILURE(stopped = stops([&] { h.enterScene("Nowhere"); }), "scene Nowhere");
  EXPECT_TRUE(stopped);
  // What is there is found, and absent objects can still be asked about.
  EXPECT_EQ(&h.object("Dock"), h.engine().find("Dock"));
  EXPECT_EQ(h.find("Nobody"), nullptr);
}

}  // namespace
}  // namespace hd::testing

#pragma once
// A bare engine over scene files written into a temporary assets folder, with
// whatever controller classes a test registers.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/controller.h"
#include "engine/engine.h"
#include "state/world.h"
#include "support/driver.h"
#include "support/temp_dir.h"

namespace hd::testing {

// A label object of no scene, in slots as scene objects are, so checked
// references and label versions behave as in play.
inline std::unique_ptr<GameObject> labelled(ObjectSlots& slots, const std::string& name) {
  auto o = std::make_unique<GameObject>(name);
  o->label.emplace();
  slots.enroll(*o);
  return o;
}

class EngineHarness : public Driver {
 public:
  explicit EngineHarness(double frameDt = 1.0 / 60.0, double fixedStep = 0.02) {
    std::filesystem::create_directories(assets() / "scenes");
    config_.frameDt = frameDt;
    config_.fixedStep = fixedStep;
    config_.assetsDir = assets();
    config_.log = &world.log;
  }

  // The game's seed as the engine is told it; before the engine is built.
  void seed(std::uint64_t s) { config_.seed = s; }

  template <class T>
  void add() {
    registry.add<T>();
  }

  // Builds the engine once the test registered its classes.
  Engine& engine() override {
    if (!engine_) engine_ = std::make_unique<Engine>(world, registry, config_);
    return *engine_;
  }

  std::filesystem::path assets() const { return dir_.path() / "assets"; }
  void writeScene(const std::string& name, const std::string& json) const {
    std::ofstream(assets() / "scenes" / (name + ".json"), std::ios::binary) << json;
  }
  // Writes and loads a scene (no frame yet); fails the test when it does not load.
  void load(const std::string& name, const std::string& json) {
    writeScene(name, json);
    ASSERT_TRUE(engine().loadScene(name)) << engine().lastError();
  }

  World world;
  Registry registry;

 private:
  TempDir dir_;
  EngineConfig config_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace hd::testing

#pragma once
// A bare engine over scene files written into a temporary assets folder, with
// whatever controller classes a test registers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/controller.h"
#include "engine/engine.h"
#include "state/world.h"

namespace hd::testing {

namespace fs = std::filesystem;

// A fresh directory under the system temp folder, removed again on exit.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "hd-test-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path_ = tmpl;
    EXPECT_FALSE(path_.empty()) << std::strerror(errno);
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class EngineHarness {
 public:
  explicit EngineHarness(double frameDt = 1.0 / 60.0, double fixedStep = 0.02) {
    fs::create_directories(assets() / "scenes");
    EngineConfig cfg;
    cfg.frameDt = frameDt;
    cfg.fixedStep = fixedStep;
    cfg.assetsDir = assets();
    cfg.log = &world.log;
    config_ = cfg;
  }

  template <class T>
  void add() {
    registry.add<T>();
  }

  // Builds the engine once the test registered its classes.
  Engine& engine() {
    if (!engine_) engine_ = std::make_unique<Engine>(world, registry, config_);
    return *engine_;
  }

  fs::path assets() const { return dir_.path() / "assets"; }
  void writeScene(const std::string& name, const std::string& json) const {
    std::ofstream(assets() / "scenes" / (name + ".json"), std::ios::binary) << json;
  }
  // Writes and loads a scene; fails the test when it does not load.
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

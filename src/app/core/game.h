#pragma once
// One game: the world, the controller registry and the engine, wired
// together. A test makes a fresh Game for a fresh player.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/controller.h"
#include "engine/engine.h"
#include "state/world.h"

namespace hd {

struct GameOptions {
  // Where prefs.json and the log live; empty keeps the store in memory only.
  std::filesystem::path dataDir;
  std::uint64_t seed = 1;
  double dt = 1.0 / 60.0;
  std::filesystem::path assetsDir = HD_ASSETS_DIR;
  bool verbose = false;
  Settings settings;
};

// $XDG_DATA_HOME/harbour-days, else ~/.local/share/harbour-days.
std::filesystem::path defaultDataDir();

void registerAllControllers(Registry& r);

class Game {
 public:
  explicit Game(GameOptions options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  World& world() { return *world_; }
  Engine& engine() { return *engine_; }
  const GameOptions& options() const { return options_; }

  // Writes the store and the log (every frame end, and at exit).
  void flush();

 private:
  GameOptions options_;
  std::unique_ptr<World> world_;
  Registry registry_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace hd

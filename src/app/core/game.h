#pragma once
// One game: the world, the controller registry and the engine, wired
// together. A test makes a fresh Game for a fresh player.
#include <cstdint>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>
#include <memory>
#include <optional>
#include <string>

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
  // The languages the system asks for, best first ("th_TH.UTF-8", "th-TH"):
  // a first start picks the first one with a catalogue. Empty: English.
  std::vector<std::string> systemLanguages;
};

// $XDG_DATA_HOME/harbour-days, else ~/.local/share/harbour-days.
std::filesystem::path defaultDataDir();

void registerAllControllers(Registry& r);

// Keeps one process at a time on a data folder: two would overwrite each
// other's saves. An advisory lock on a file in the folder, held while this
// object lives and let go by the system when the process ends, however.
class DataDirLock {
 public:
  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  // Creates the folder if needed. False with `error` set (naming the folder)
  // when it cannot be made or another process holds it.
  bool acquire(const std::filesystem::path& dir, std::string* error);
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

class Game {
 public:
  explicit Game(GameOptions options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  World& world() { return *world_; }
  Engine& engine() { return *engine_; }
  const GameOptions& options() const { return options_; }

  // Hands the store to its writer thread and writes the log (every frame
  // end); does not wait for the disk.
  void flush();
  // flush(), then waits until the store's writer is idle: what was saved is
  // on disk (at exit; a script's next process reads it). False when that
  // write failed.
  bool flushAndWait();
  // Brings the current scene's save set into the store, then flushes: at
  // every frame end and whenever the game may end (quit, a signal, the app
  // going to the background).
  void save();
  // The frame end's save: as save(), but a store whose writer is still busy
  // with the last snapshot is handed on a later frame (it writes a few times
  // a second anyway; exit and flushAndWait() hand what is left).
  void saveAtFrameEnd();
  // Asked at every frame end: true when the process was told to stop (a
  // signal); the game then saves and quits as if the player had.
  std::function<bool()> stopRequested;

 private:
  GameOptions options_;
  std::unique_ptr<World> world_;
  Registry registry_;
  std::unique_ptr<Engine> engine_;
  std::uint64_t bannerShown_ = 0;
  // The banner follows the store's last write outcome.
  void followWriteStatus();
};

}  // namespace hd

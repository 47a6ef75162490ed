#pragma once
// The whole game (every controller class, the real scenes), with an
// in-memory store unless the options name a data folder.
#include <initializer_list>
#include <string_view>
#include <utility>

#include "app/core/game.h"
#include "state/world.h"
#include "support/driver.h"

namespace hd::testing {

class GameHarness : public Driver {
 public:
  explicit GameHarness(GameOptions options = {}) : game_(std::move(options)) {}
  Game& game() { return game_; }
  Engine& engine() override { return game_.engine(); }
  float frameDt() { return static_cast<float>(engine().config().frameDt); }

  // Store entries written before a scene reads them.
  void store(std::initializer_list<std::pair<const char*, int>> prefs) {
    for (auto& [k, v] : prefs) world().prefs.setInt(k, v);
  }
  // A stored number, or -999 when the key is absent.
  int stored(const char* key) { return world().prefs.has(key) ? world().prefs.getInt(key, 0) : -999; }
  // A DataSave field by name.
  int& saved(std::string_view field);

 private:
  Game game_;
};

}  // namespace hd::testing

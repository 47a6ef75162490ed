// The scene data reader: the input is a scene file; it is built with the
// game's real controller registry. Refusals are SceneErrors, nothing else.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/core/game.h"
#include "engine/scene.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const fs::path assets = hd::fuzz::scratchDir() / "assets";
  hd::fuzz::writeFile(assets / "scenes" / "Fuzz.json", data, size);
  static hd::Game* game = [] {
    hd::GameOptions opts;
    opts.assetsDir = assets;
    return new hd::Game(opts);
  }();
  try {
    std::unique_ptr<hd::Scene> scene = game->engine().buildScene("Fuzz");
  } catch (const hd::SceneError&) {
  }
  return 0;
}

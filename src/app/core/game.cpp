#include "app/core/game.h"

#include <cstdlib>

#include "services/audio.h"
#include "services/services.h"

namespace hd {

void registerState(Registry&);
void registerHome(Registry&);
void registerTrip(Registry&);
void registerDays(Registry&);
void registerFarm(Registry&);
void registerKitchen(Registry&);
void registerDiving(Registry&);
void registerLottery(Registry&);
void registerServices(Registry&);

void registerAllControllers(Registry& r) {
  registerState(r);
  registerHome(r);
  registerTrip(r);
  registerDays(r);
  registerFarm(r);
  registerKitchen(r);
  registerDiving(r);
  registerLottery(r);
  registerServices(r);
}

std::filesystem::path defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "harbour-days";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/harbour-days";
  return std::filesystem::current_path() / "harbour-days-data";
}

Game::Game(GameOptions options) : options_(std::move(options)), world_(std::make_unique<World>()) {
  World& w = *world_;
  w.settings = options_.settings;
  w.log.setVerbose(options_.verbose);
  if (!options_.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    w.log.openFile(options_.dataDir / "harbour-days.log");
    w.prefs = PrefsStore(options_.dataDir, &w.log);
  }
  w.screen.dataDir = options_.dataDir;
  w.random.seed(options_.seed);
  w.random.setLog(&w.log);
  w.services = makeLocalServices(w);
  w.audio = std::make_shared<Audio>(w.settings, w.prefs);
  w.audio->attachTo(w);
  registerAllControllers(registry_);
  EngineConfig cfg;
  cfg.frameDt = options_.dt;
  cfg.fixedStep = w.settings.fixed_step;
  cfg.assetsDir = options_.assetsDir;
  cfg.log = &w.log;
  cfg.events = &w.events;
  engine_ = std::make_unique<Engine>(w, registry_, cfg);
  engine_->onEndFrame = [this] {
    if (world_->services) world_->services->poll(engine_->time().unscaledFrameDt);
    const HomeControllerRecord& h = world_->HomeController;
    world_->audio->endFrame(engine_->sceneName(), h.Season, h.StartFestivalGovernor == 1);
    flush();
  };
}

Game::~Game() {
  engine_.reset();
  flush();
}

void Game::flush() {
  if (world_->prefs.dirty()) world_->prefs.flush();
  world_->log.flush();
}

}  // namespace hd

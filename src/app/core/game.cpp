/*
 * Builds one running game and keeps its progress on disk. The constructor fills the World first,
 * because the Engine is built on it, then hooks the end of each frame and the moment before a
 * scene unloads. A save goes through saves.sync, then a prefs write, then followWriteStatus, which
 * turns the outcome into log lines and the banner. DataDirLock stands apart and keeps a second
 * process out of the same data folder.
 */
#include "app/core/game.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/core/save_banner.h"
#include "engine/particles.h"
#include "home/data_manager.h"
#include "services/audio.h"
#include "services/services.h"
#include "state/language_choice.h"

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
  r.add<ParticleEmitter>();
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

// A variable that is set but empty counts as unset. With no XDG_DATA_HOME and HOME=/home/me the
// result is /home/me/.local/share/harbour-days; the folder is not created here.
std::filesystem::path defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "harbour-days";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/harbour-days";
  return std::filesystem::current_path() / "harbour-days-data";
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

// On failure an earlier lock stays held. flock belongs to the open file, so asking again for the
// folder already held also fails as in use.
bool DataDirLock::acquire(const std::filesystem::path& dir, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "data folder " + dir.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail("cannot create it: " + ec.message());
  const std::filesystem::path file = dir / "harbour-days.lock";
  // O_CLOEXEC keeps child programs from inheriting the descriptor and holding the lock after this
  // process ends; O_NOFOLLOW refuses a symlink in place of the lock file.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return fail("cannot open " + file.filename().string() + ": " + std::strerror(errno));
  int rc = 0;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // Copied first, since close may overwrite errno.
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return fail("in use by another harbour-days process");
    return fail(std::string("cannot lock it: ") + std::strerror(err));
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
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
  cfg.seed = options_.seed;
  engine_ = std::make_unique<Engine>(w, registry_, cfg);
  chooseLanguage(w, *engine_, startLanguage(w.prefs, engine_->texts(), options_.systemLanguages));
  w.services->setGrants(std::make_unique<HubGrants>(*engine_));
  // Saving comes after the services poll, so what the poll changed is saved in the same frame.
  engine_->onEndFrame = [this] {
    if (world_->services) world_->services->poll(engine_->time().unscaledFrameDt);
    const HomeControllerRecord& h = world_->HomeController;
    const Scene* scene = engine_->scene();
    world_->audio->endFrame(scene ? std::string_view(scene->name()) : std::string_view(), h.Season,
                            h.StartFestivalGovernor == 1);
    saveAtFrameEnd();
    // Asked every 256 frames: asking costs a system call, and a headless
    // frame takes microseconds. The frames between are saved like any other.
    if (stopRequested && (engine_->time().frameCount & 255) == 0 && !engine_->quitRequested() && stopRequested()) {
      world_->log.debug("told to stop: saved, quitting");
      engine_->requestQuit();
    }
  };
  // Only syncs, while the old scene still exists; the prefs write is left to the next save.
  engine_->beforeUnload = [this] { world_->saves.sync(*world_); };
}

Game::~Game() {
  // The scene's set is read while its controllers still exist.
  save();
  if (world_->services) world_->services->setGrants(nullptr);  // they reach into the engine
  engine_.reset();
  flushAndWait();
}

void Game::save() {
  world_->saves.sync(*world_);
  flush();
}

// The write status read here may belong to an earlier frame's write.
void Game::saveAtFrameEnd() {
  world_->saves.sync(*world_);
  world_->prefs.saveSoon();
  followWriteStatus();
  world_->log.flush();
}

void Game::flush() {
  world_->prefs.save();
  followWriteStatus();
  world_->log.flush();
}

void Game::followWriteStatus() {
  World& w = *world_;
  // The store tells how its last write went (made on its writer thread);
  // the banner follows it.
  const PrefsStore::WriteStatus& st = w.prefs.lastWrite();
  if (st.ok) {
    if (!w.saveProblems.reason(SaveChannel::Disk).empty()) w.log.debug("prefs: saving works again");
    // Clearing the reason makes a later failure with the same text be logged again.
    w.saveProblems.clear(SaveChannel::Disk);
  } else if (w.saveProblems.reason(SaveChannel::Disk) != st.reason) {
    w.saveProblems.set(SaveChannel::Disk, st.reason, st.reasonId);
    w.log.error("harbour-days: progress can't be saved: " + st.reason);
  }
  // engine_ is null during the destructor's last flush, so only the log hears of a failure then.
  if (engine_ && w.saveProblems.generation() != bannerShown_) {
    bannerShown_ = w.saveProblems.generation();
    showSaveBanner(*engine_, w.saveProblems.reason(), w.saveProblems.reasonId());
  }
}

// Does not sync the saves; call save() first to include the latest state.
bool Game::flushAndWait() {
  const bool ok = world_->prefs.flush();
  followWriteStatus();
  world_->log.flush();
  return ok;
}

}  // namespace hd

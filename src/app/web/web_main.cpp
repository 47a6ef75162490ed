// harbour-days in the browser: the window front end driven by the page's
// animation frames, the store in IndexedDB, and the automation console
// reachable from the page (window.harbourDays in shell.js).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/core/autoplay.h"
#include "app/core/console.h"
#include "app/core/game.h"
#include "app/window/window.h"
#include "engine/log.h"
#include "services/services.h"
#include "state/world.h"

namespace hd {
namespace {

// Page-side helpers (shell.js): the store's copy to IndexedDB, a download,
// the error and end screens.
EM_JS(void, js_sync_store, (int urgent), { if (Module.hdSyncStore) Module.hdSyncStore(!!urgent); });
EM_JS(void, js_ended, (const char* message), { if (Module.hdEnded) Module.hdEnded(UTF8ToString(message)); });
EM_JS(void, js_title_drawn, (), { if (Module.hdTitleDrawn) Module.hdTitleDrawn(); });
EM_JS(void, js_set_up, (), { if (Module.hdSetUp) Module.hdSetUp(); });
// Each animation frame's cost (ms inside the callback), its steps and the game time, for measuring.
EM_JS(void, js_frame_done, (double costMs, int steps, double gameSeconds), {
  if (Module.hdOnFrame) Module.hdOnFrame(costMs, steps, gameSeconds);
});
// The page's languages, best first, joined with ':' (freed by the caller).
EM_JS(char*, js_languages, (), {
  var list = (typeof navigator !== 'undefined' && (navigator.languages || [navigator.language])) || [];
  var text = list.filter(function(x) { return typeof x === 'string'; }).join(':').slice(0, 512);
  var n = lengthBytesUTF8(text) + 1;
  var p = _malloc(n);
  if (p) stringToUTF8(text, p, n);
  return p;
});
// While measuring, the drawing is waited for: the frame's cost then holds
// what the GPU (a software one in the tests) spends filling its pixels.
EM_JS(void, js_finish_drawing, (), {
  if (Module.hdOnFrame && Module.hdFinishFrames && Module.ctx) Module.ctx.finish();
});
EM_JS(void, js_fatal, (const char* message), { if (Module.hdFatal) Module.hdFatal(UTF8ToString(message)); });
EM_JS(void, js_offer_download, (const char* path), {
  if (Module.hdOfferDownload) Module.hdOfferDownload(UTF8ToString(path));
});

constexpr const char* kDataDir = "/data";           // IndexedDB-backed (mounted by the page)
constexpr const char* kSettingsFile = "/settings.json";  // fetched from beside the page, when there is one
// Late frames are made up in steps, up to this much wall time at once: a
// page coming back from a hidden tab does not fast-forward through the time away.
constexpr double kMaxCatchUpMs = 500.0;


class WebApp {
 public:
  explicit WebApp(Settings settings) : settings_(std::move(settings)) {}

  // A player's game: the saved store, a seed from the clock, the title first.
  bool startPlayer() {
    GameOptions opts;
    opts.settings = settings_;
    opts.settings.quit_allowed = false;  // a page is closed, not quit
    opts.dataDir = kDataDir;
    opts.seed = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    if (char* langs = js_languages()) {
      for (std::string_view rest = langs; !rest.empty();) {
        const std::size_t at = rest.find(':');
        if (at) opts.systemLanguages.emplace_back(rest.substr(0, at));
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
      }
      std::free(langs);
    }
    held_ = false;
    if (!start(std::move(opts))) return false;
    if (!game_->engine().loadScene("Main")) {
      js_fatal(("the title scene did not load: " + game_->engine().lastError()).c_str());
      return false;
    }
    return true;
  }

  // A console's game, as `--headless --seed N` with an empty store: time
  // moves only by the console's commands; the player's store is left alone.
  bool startScripted(std::uint64_t seed) {
    GameOptions opts;
    opts.settings = settings_;
    opts.settings.open_urls = false;
    opts.dataDir = "/tmp/console-" + std::to_string(++scriptedRuns_);
    opts.seed = seed;
    held_ = true;
    return start(std::move(opts));
  }

  // The page's animation frame: as many fixed frame steps as wall-clock
  // time needs, so a slow device plays at full speed; only the last is drawn.
  bool tick(double nowMs) {
    if (!window_) return false;
    const double begin = emscripten_get_now();
    const double dt = game_->engine().config().frameDt;
    if (lastMs_ < 0) lastMs_ = nowMs - dt * 1000.0;
    accumulator_ += std::clamp(nowMs - lastMs_, 0.0, kMaxCatchUpMs) / 1000.0;
    lastMs_ = nowMs;
    if (!window_->pumpEvents()) {
      if (!held_) game_->save();
      game_->flushAndWait();
      syncNow(true);
      js_ended(game_->engine().texts().text("page.ended").c_str());
      return false;
    }
    if (held_) {
      accumulator_ = 0;
      return true;
    }
    const int steps = static_cast<int>(accumulator_ / dt);
    for (int i = 0; i < steps; ++i) {
      window_->setDrawing(i + 1 == steps);
      game_->engine().frame();
      window_->frameDone();
    }
    window_->setDrawing(true);
    accumulator_ -= steps * dt;
    afterFrames();
    if (steps > 0) js_finish_drawing();
    js_frame_done(emscripten_get_now() - begin, steps, game_->engine().time().time);
    return true;
  }

  // Console lines against the live game; the text printed and the exit status.
  int run(const std::string& text, std::string* output) {
    if (!console_) return 2;
    out_.str("");
    out_.clear();
    std::istringstream in(text);
    const int status = console_->run(in);
    *output = out_.str();
    afterFrames();
    return status;
  }

  // The page is being hidden or closed: the scene's progress is saved and
  // everything goes to IndexedDB now.
  void hidden() {
    if (!game_ || held_) return;
    game_->save();  // the current scene's save set, as every frame end
    game_->flushAndWait();
    noteWrites();
    syncNow(true);
  }

  // The page could not keep the store (empty: it can again).
  void saveProblem(std::string reason) {
    if (!game_ || held_) return;  // a console's game keeps nothing anyway
    // The game's own banner shows it, beside any trouble on the disk below.
    SaveProblems& problems = game_->world().saveProblems;
    if (reason == problems.reason(SaveChannel::Browser)) return;
    if (reason.empty())
      game_->world().log.debug("web: saving to IndexedDB works again");
    else
      game_->world().log.error("web: progress can't be saved: " + reason);
    problems.set(SaveChannel::Browser, std::move(reason));
  }

 private:
  bool start(GameOptions opts) {
    console_.reset();
    window_.reset();
    game_.reset();
    downloads_.clear();
    game_ = std::make_unique<Game>(std::move(opts));
    World& w = game_->world();
    window_ = std::make_unique<GameWindow>(*game_);
    if (int status = window_->open(false)) {
      js_fatal(("the game could not draw in the page (status " + std::to_string(status) + ")").c_str());
      window_.reset();
      return false;
    }
    // Screen captures land in the data folder (the picture viewer browses
    // it) and are offered as downloads once written.
    ScreenCapture& s = w.screen;
    auto capture = s.captureScreen;
    s.captureScreen = [this, capture](const std::filesystem::path& file) {
      if (capture) capture(file);
      downloads_.push_back(file);
    };
    auto camera = s.renderCamera;
    s.renderCamera = [this, camera](int width, int height, const std::filesystem::path& file) {
      const bool ok = camera && camera(width, height, file);
      if (ok) wrote_ = true;
      return ok;
    };
    console_ = std::make_unique<Console>(*game_, out_);
    addAutoplayCommand(*console_, *game_);
    writes_ = w.prefs.writeCount();
    lastMs_ = -1;
    accumulator_ = 0;
    titleSeen_ = false;
    return true;
  }

  void noteWrites() {
    const auto n = game_->world().prefs.writeCount();
    if (n != writes_) wrote_ = true;
    writes_ = n;
  }

  void afterFrames() {
    if (!game_) return;
    if (!titleSeen_ && game_->engine().sceneName() == "Main" && game_->engine().time().frameCount > 0) {
      titleSeen_ = true;
      js_title_drawn();
    }
    // A capture asked for during a frame is written by that frame's drawing:
    // by now it is there, or it failed (and the log says why).
    for (const auto& file : downloads_) {
      std::error_code ec;
      if (std::filesystem::exists(file, ec)) {
        js_offer_download(file.c_str());
        wrote_ = true;
      }
    }
    downloads_.clear();
    if (game_->world().prefs.dirty()) game_->flush();
    noteWrites();
    // Every frame that wrote the store: the page copies it (one copy at a
    // time; a change meanwhile goes with the next).
    if (wrote_) syncNow(false);
  }

  void syncNow(bool urgent) {
    wrote_ = false;
    if (held_) return;  // a console's game lives in memory only
    js_sync_store(urgent ? 1 : 0);
  }

  Settings settings_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<GameWindow> window_;
  std::ostringstream out_;
  std::unique_ptr<Console> console_;
  std::vector<std::filesystem::path> downloads_;
  std::uint64_t writes_ = 0;
  bool wrote_ = false;
  bool held_ = false;
  bool titleSeen_ = false;
  double lastMs_ = -1;
  double accumulator_ = 0;
  int scriptedRuns_ = 0;
};

// The page's one game: the exported functions below reach it here.
WebApp* theApp = nullptr;

EM_BOOL onAnimationFrame(double nowMs, void*) { return theApp && theApp->tick(nowMs) ? EM_TRUE : EM_FALSE; }

char* reply(int status, const std::string& text) {
  std::string s = std::to_string(status) + "\n" + text;
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace
}  // namespace hd

extern "C" {

// "STATUS\nOUTPUT"; the caller frees it.
EMSCRIPTEN_KEEPALIVE char* hd_web_run(const char* text) {
  if (!hd::theApp) return hd::reply(2, "error: the game has not started\n");
  std::string out;
  const int status = hd::theApp->run(text ? text : "", &out);
  return hd::reply(status, out);
}

// A fresh console game (empty store, this seed) in place of the player's.
EMSCRIPTEN_KEEPALIVE int hd_web_reset(double seed) {
  return hd::theApp && hd::theApp->startScripted(static_cast<std::uint64_t>(seed)) ? 0 : 1;
}

// The page is going (hidden or closed): the game's save, then the store's copy.
EMSCRIPTEN_KEEPALIVE void hd_web_hidden() {
  if (hd::theApp) hd::theApp->hidden();
}

// Why the page cannot keep the store; null or empty: it can again.
EMSCRIPTEN_KEEPALIVE void hd_web_save_problem(const char* reason) {
  if (hd::theApp) hd::theApp->saveProblem(reason ? reason : "");
}

}  // extern "C"

int main() {
  // The page's canvas is the only display there is.
  setenv("SDL_VIDEODRIVER", "emscripten", 0);
  hd::SettingsResult settings = hd::loadSettings(hd::kSettingsFile, false);
  for (auto& w : settings.warnings) std::cerr << "harbour-days: warning: " << hd::escapeControl(w) << "\n";
  if (!settings.ok) {
    hd::js_fatal(settings.error.c_str());
    return 2;
  }
  hd::theApp = new hd::WebApp(settings.settings);
  if (!hd::theApp->startPlayer()) return 1;
  hd::js_set_up();
  emscripten_request_animation_frame_loop(hd::onAnimationFrame, nullptr);
  return 0;
}

#include "app/window/window.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "app/core/game.h"
#include "app/core/scene_error.h"
#include "app/window/capture.h"
#include "app/window/input.h"
#include "app/window/render.h"
#include "app/window/sound_output.h"
#include "services/audio.h"

namespace hd {

namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A panel: named "...UI", or a group whose backdrop takes the pointer.
bool isPanel(const GameObject& o) {
  return !o.children().empty() && (endsWith(o.name, "UI") || (o.image && o.image->raycastTarget));
}

GameObject* closeButtonIn(GameObject& panel) {
  for (auto& c : panel.children()) {
    GameObject& o = *c;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    if (o.button && o.button->interactable && o.name.find("Close") != std::string::npos) return &o;
    // A panel nested inside is closed on its own turn, not through its parent.
    if (isPanel(o)) continue;
    if (GameObject* b = closeButtonIn(o)) return b;
  }
  return nullptr;
}

}  // namespace

GameObject* topCloseButton(Engine& engine) {
  // The top-most open modal is what the player sees on top; only it takes input.
  if (GameObject* m = engine.topModal()) return closeButtonIn(*m);
  for (Scene* s : {&engine.persistent(), engine.scene()}) {
    if (!s) continue;
    const auto& objs = s->objects();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
      GameObject& o = **it;
      if (!o.activeInHierarchy() || o.destroyed() || !isPanel(o)) continue;
      if (GameObject* b = closeButtonIn(o)) return b;
    }
  }
  return nullptr;
}

namespace {

class Window {
 public:
  Window(Game& game) : game_(game), engine_(game.engine()), capture_(game) {}
  ~Window() {
    engine_.onRender = nullptr;
    if (sound_) game_.world().audio->setOutput(nullptr);
    sound_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();  // also lets go of the desktop bus connection
  }

  int run(bool fullscreen) {
    // Touches come as touches; the mouse copies SDL would make of them are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool asked = chosen && *chosen;
    auto set = [](const char* v) { return v && *v; };
    // Without a desktop session only the console's graphics can show a window.
    if (!asked && !set(std::getenv("DISPLAY")) && !set(std::getenv("WAYLAND_DISPLAY")))
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
    videoUp_ = true;
    // SDL falls back to drivers that draw nowhere; that is no display either.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!asked && (driver == "offscreen" || driver == "dummy" || driver == "evdev"))
      return noDisplay("only the \"" + driver + "\" video driver is available");
    std::string error;
    auto fonts = findFonts(&error);
    if (!fonts) return fail(error);
    if (!libs_.ok()) return fail(libs_.error());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow("Harbour Days", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kRefWidth, kRefHeight, flags);
    if (!window_) return fail(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kRefWidth / 4, kRefHeight / 4);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return fail(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    game_.world().log.debug(std::string("window renderer ") + info.name +
                            ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : ""));
    fonts_ = *fonts;
    scene_ = std::make_unique<SceneRenderer>(renderer_, fonts_, engine_.config().assetsDir, &game_.world().log);
    engine_.onRender = [this] { render(); };
    openSound();
    loop();
    return 0;
  }

 private:
  int noDisplay(const std::string& why) {
    std::cerr << "harbour-days: no display to open the window on (" << why
              << "); use --headless to run the automation console\n";
    return 1;
  }

  // No sound device is no reason to stop: the game plays silently.
  void openSound() {
    World& w = game_.world();
    if (!w.settings.audio.enabled) {
      w.log.debug("sound is off in the settings");
      return;
    }
    std::string why;
    const Uint64 t0 = SDL_GetPerformanceCounter();
    sound_ = MixerOutput::open(&why);
    if (!sound_) {
      w.log.debug("no sound device (" + why + "); playing silently");
      return;
    }
    const double ms = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    w.log.debug("sound device open (" + std::to_string(static_cast<int>(ms)) + " ms)");
    w.audio->setOutput(sound_.get());
  }

  int fail(const std::string& message) {
    std::cerr << "harbour-days: " << message << "\n";
    return 1;
  }

  void render() {
    if (!minimised_) {
      int w = 0, h = 0;
      SDL_GetRendererOutputSize(renderer_, &w, &h);
      View v = View::letterbox(std::max(w, 1), std::max(h, 1));
      scene_->record(engine_, v, game_.world().settings.debug_overlay, cmds_);
      // A still screen is not drawn again: an idle game costs next to nothing.
      const bool same = !redraw_ && v.width == view_.width && v.height == view_.height && cmds_ == shown_ &&
                        scene_->textureGeneration() == shownGeneration_;
      view_ = v;
      if (!same) {
        scene_->submit(cmds_, view_);
        SDL_RenderPresent(renderer_);
        std::swap(cmds_, shown_);
        shownGeneration_ = scene_->textureGeneration();
        redraw_ = false;
      }
    }
    capture_.writePending();
  }

  void handle(const SDL_Event& ev) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pointer_.route(ev, engine_, view_, ww, wh)) return;
    switch (ev.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_RENDER_DEVICE_RESET:
        // Every texture went with the device: start the caches afresh.
        scene_ = std::make_unique<SceneRenderer>(renderer_, fonts_, engine_.config().assetsDir, &game_.world().log);
        shown_.clear();
        redraw_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        redraw_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN)
          minimised_ = true;
        else if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                 ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_MAXIMIZED)
          minimised_ = false;
        redraw_ = true;  // the system may have lost what was on screen
        break;
      case SDL_KEYDOWN:
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_ESCAPE) {
          if (GameObject* b = topCloseButton(engine_)) engine_.press(*b);
        } else if (ev.key.keysym.sym == SDLK_F11) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (ev.key.keysym.sym == SDLK_F3) {
          game_.world().settings.debug_overlay = !game_.world().settings.debug_overlay;
        }
        break;
      default:
        break;
    }
  }

  void noteScene() {
    const Scene* s = engine_.scene();
    if (s == lastScene_) return;
    lastScene_ = s;
    game_.world().log.debug("scene " + engine_.sceneName());
  }

  // A scene that could not be loaded would leave the loading screen up for
  // good: say which file is at fault and offer the way back.
  void noteSceneChangeFailure() {
    if (engine_.sceneChangeFailures() == failuresShown_) return;
    failuresShown_ = engine_.sceneChangeFailures();
    game_.world().log.error("harbour-days: " + engine_.sceneChangeError());
    showSceneChangeError(engine_, engine_.sceneChangeError());
  }

  void loop() {
    // Game time moves by the fixed frame step (deterministic); the wall clock
    // only paces the frames: vsync where present, else this limiter.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    const Uint64 step = static_cast<Uint64>(engine_.config().frameDt * static_cast<double>(freq));
    Uint64 next = SDL_GetPerformanceCounter() + step;
    noteScene();
    while (running_) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) handle(ev);
      if (!running_ || engine_.quitRequested()) break;
      engine_.frame();
      noteSceneChangeFailure();
      noteScene();
      if (engine_.quitRequested()) break;
      Uint64 now = SDL_GetPerformanceCounter();
      if (now < next) {
        SDL_Delay(static_cast<Uint32>((next - now) * 1000 / freq));
        next += step;
      } else {
        next = now + step;  // behind (or vsync slower): no catching up in bursts
      }
    }
    game_.world().log.debug("window closed");
    game_.flush();
  }

  Game& game_;
  Engine& engine_;
  SdlLibraries libs_;
  OffscreenCapture capture_;
  std::unique_ptr<MixerOutput> sound_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  FontFiles fonts_;
  std::unique_ptr<SceneRenderer> scene_;
  View view_;
  std::vector<DrawCmd> cmds_, shown_;
  std::uint64_t shownGeneration_ = 0;
  bool redraw_ = true;
  const Scene* lastScene_ = nullptr;
  std::uint64_t failuresShown_ = 0;
  PointerInput pointer_;
  bool videoUp_ = false;
  bool running_ = true;
  bool minimised_ = false;
};

}  // namespace

int runWindow(Game& game, bool fullscreen) {
  Window w(game);
  return w.run(fullscreen);
}

}  // namespace hd

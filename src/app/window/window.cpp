#include "app/window/window.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/game.h"
#include "app/core/scene_error.h"
#include "app/window/capture.h"
#include "app/window/frame_pacer.h"
#include "app/window/gl_check.h"
#include "app/window/input.h"
#include "app/window/render.h"
#include "app/window/sound_output.h"
#include "engine/log.h"
#include "services/audio.h"
#include "services/sounds.h"

namespace hd {

GameObject* topCloseButton(Engine& engine) { return engine.closeButton(); }


class GameWindow::Impl {
 public:
  Impl(Game& game) : game_(game), engine_(game.engine()), capture_(game) {}
  // The callback and the audio output go first, as both point into this object. The scene's
  // textures must go before their renderer, and the renderer before its window. The guards let
  // this run after an open that stopped half-way.
  ~Impl() {
    engine_.onRender = nullptr;
    if (sound_) game_.world().audio->setOutput(nullptr);
    sound_.reset();
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    for (SDL_GameController* c : pads_) SDL_GameControllerClose(c);
    if (padsUp_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();  // also lets go of the desktop bus connection
  }

  // 0 when the window is open; else the exit status (the reason is printed).
  int open(bool fullscreen) {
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
    // Controllers are welcome but not needed: the game plays without them.
    padsUp_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // SDL falls back to drivers that draw nowhere; that is no display either.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!asked && (driver == "offscreen" || driver == "dummy" || driver == "evdev"))
      return noDisplay("only the \"" + driver + "\" video driver is available");
    std::string error;
    auto fonts = findFonts(&error, engine_.config().assetsDir);
    if (!fonts) return fail(error);
    if (!libs_.ok()) return fail(libs_.error());
#ifdef __EMSCRIPTEN__
    // The picture is flat: a page's canvas without a depth buffer is one
    // buffer less for the browser to clear after every frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow("Harbour Days", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kRefWidth, kRefHeight, flags);
    if (!window_) return fail(std::string("cannot open the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kRefWidth / 4, kRefHeight / 4);
    const char* askedRenderer = std::getenv("SDL_RENDER_DRIVER");
    if (!(askedRenderer && *askedRenderer) && glWouldBeSoftware(window_)) {
      // The window's surface too, else SDL puts it on OpenGL all the same.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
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
    noteScene();
    return 0;
  }

  // Handles what arrived since the last call; false once the player closed the window.
  bool pumpEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(ev);
    // Either side can end the game: the window through SDL_QUIT, or the engine by its own request.
    // The queue is emptied first in both cases.
    return running_ && !engine_.quitRequested();
  }

  void redraw() { redraw_ = true; }
  void setDrawing(bool on) { drawing_ = on; }

  void loop() {
    // Game time moves by the fixed frame step (deterministic); the wall clock
    // only paces the frames: vsync where present, else the pacer, which
    // also lets a still screen wake only a few times a second.
    const Uint64 freq = SDL_GetPerformanceFrequency();
    pacer_.emplace(static_cast<Uint64>(engine_.config().frameDt * static_cast<double>(freq)));
    pacer_->start(SDL_GetPerformanceCounter());
    while (pumpEvents()) {
      const int n = pacer_->framesDue(SDL_GetPerformanceCounter());
      changed_ = false;
      for (int i = 0; i < n && !engine_.quitRequested(); ++i) {
        skipDraw_ = i + 1 < n;  // of frames run back to back only the last is seen
        engine_.frame();
        afterFrame();
      }
      skipDraw_ = false;
      if (engine_.quitRequested()) break;
      pacer_->ran(n, changed_, SDL_GetPerformanceCounter());
      waitUntil(pacer_->wakeAt(), freq);
    }
    pacer_.reset();
    game_.world().log.debug("window closed");
    game_.save();
  }

  // Sleeps until `when` (rounded up to the millisecond, so the loop never
  // spins on a frame not yet due). On a still screen an event ends the wait,
  // unless a controller is plugged in: SDL then has to poll for events,
  // which costs more than the short wait it saves.
  void waitUntil(Uint64 when, Uint64 freq) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= when) return;
    const auto ms = static_cast<Sint32>((when - now + freq / 1000 - 1) * 1000 / freq);
    SDL_Event ev;
    if (pacer_->still() && SDL_NumJoysticks() == 0) {
      if (SDL_WaitEventTimeout(&ev, ms)) handle(ev);
    } else {
      SDL_Delay(static_cast<Uint32>(ms));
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
    // Compares the count and not the message, so a second failure with the same text is shown
    // again.
    if (engine_.sceneChangeFailures() == failuresShown_) return;
    failuresShown_ = engine_.sceneChangeFailures();
    game_.world().log.error("harbour-days: " + engine_.sceneChangeError());
    showSceneChangeError(engine_, engine_.sceneChangeError());
  }

  // Follows every engine frame: loop calls it directly, and callers that step the engine
  // themselves reach it through frameDone.
  void afterFrame() {
    noteSceneChangeFailure();
    noteScene();
  }

 private:
  int noDisplay(const std::string& why) {
    std::cerr << "harbour-days: no display to open the window on (" << escapeControl(why)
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
    sound_ = openSoundOutput(&why);
    if (!sound_) {
      w.log.debug("no sound device (" + why + "); playing silently");
      return;
    }
    const double ms = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                      static_cast<double>(SDL_GetPerformanceFrequency());
    w.log.debug("sound device open (" + std::to_string(static_cast<int>(ms)) + " ms)");
    w.audio->setOutput(sound_.get());
    // Checked once here: a bad table entry plays as silence and says which it is.
    for (const std::string& p : soundTableProblems()) w.log.error("sound table: " + p);
  }

  int fail(const std::string& message) {
    std::cerr << "harbour-days: " << escapeControl(message) << "\n";
    return 1;
  }

  void render() {
    if (!minimised_ && drawing_ && !skipDraw_) {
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
        changed_ = true;
      }
    }
    capture_.writePending();
  }

  void handle(const SDL_Event& ev) {
    if (pacer_) pacer_->input();
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (pointer_.route(ev, engine_, view_, ww, wh)) return;
    switch (ev.type) {
      case SDL_QUIT:  // the window closed, or SIGINT / SIGTERM (SDL turns them into this)
        running_ = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        // The system may end a backgrounded app without another word.
        game_.save();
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
      case SDL_KEYUP:
        if (auto k = gameKey(ev.key.keysym)) engine_.keyUp(*k);
        break;
      case SDL_KEYDOWN:
        if (auto k = gameKey(ev.key.keysym)) {
          // Held arrows keep moving the ring; a held Space is one press.
          const bool moves = *k != Key::Main && *k != Key::Accept && *k != Key::Back;
          if (!ev.key.repeat || moves) engine_.keyDown(*k);
          break;
        }
        if (ev.key.repeat) break;
        if (ev.key.keysym.sym == SDLK_F11) {
          bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (ev.key.keysym.sym == SDLK_F3) {
          game_.world().settings.debug_overlay = !game_.world().settings.debug_overlay;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) pads_.push_back(c);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it)
          if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == ev.cdevice.which) {
            SDL_GameControllerClose(*it);
            pads_.erase(it);
            break;
          }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (auto k = padKey(ev.cbutton.button)) {
          if (ev.type == SDL_CONTROLLERBUTTONDOWN)
            engine_.keyDown(*k);
          else
            engine_.keyUp(*k);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        stick(ev.caxis);
        break;
      default:
        break;
    }
  }

  // Keys without a game meaning give nullopt, which lets the key-down handler go on to the
  // window's own F11 and F3. Shift turns Tab from next to previous.
  static std::optional<Key> gameKey(const SDL_Keysym& k) {
    switch (k.sym) {
      case SDLK_SPACE:
        return Key::Main;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return Key::Accept;
      case SDLK_ESCAPE:
        return Key::Back;
      case SDLK_TAB:
        return (k.mod & KMOD_SHIFT) ? Key::Previous : Key::Next;
      case SDLK_LEFT:
        return Key::Left;
      case SDLK_RIGHT:
        return Key::Right;
      case SDLK_UP:
        return Key::Up;
      case SDLK_DOWN:
        return Key::Down;
      default:
        return std::nullopt;
    }
  }

  static std::optional<Key> padKey(Uint8 b) {
    switch (b) {
      case SDL_CONTROLLER_BUTTON_A:
        return Key::Accept;
      case SDL_CONTROLLER_BUTTON_B:
        return Key::Back;
      case SDL_CONTROLLER_BUTTON_X:
        return Key::Main;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
      default:
        return std::nullopt;
    }
  }

  // The left stick moves the ring one step each time it is pushed past
  // half-way; it must come back near the centre before the next step.
  void stick(const SDL_ControllerAxisEvent& a) {
    if (a.axis != SDL_CONTROLLER_AXIS_LEFTX && a.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    const bool x = a.axis == SDL_CONTROLLER_AXIS_LEFTX;
    // Each axis remembers its own push, so a diagonal can step both across and down.
    int& dir = x ? stickX_ : stickY_;
    const int v = a.value;
    // Two thresholds keep a trembling stick from repeating: 17000 sends Right once, 20000 adds
    // nothing, 10000 still counts as pushed, and 7000 arms it again. SDL's vertical axis grows
    // downwards, so a positive value means Down.
    if (dir == 0 && (v > 16000 || v < -16000)) {
      dir = v > 0 ? 1 : -1;
      engine_.keyDown(x ? (dir > 0 ? Key::Right : Key::Left) : (dir > 0 ? Key::Down : Key::Up));
    } else if (dir != 0 && v < 8000 && v > -8000) {
      dir = 0;
    }
  }

  Game& game_;
  Engine& engine_;
  SdlLibraries libs_;
  OffscreenCapture capture_;
  std::unique_ptr<AudioOutput> sound_;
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
  bool padsUp_ = false;
  std::vector<SDL_GameController*> pads_;
  int stickX_ = 0, stickY_ = 0;
  bool running_ = true;
  bool minimised_ = false;
  bool drawing_ = true;
  std::optional<FramePacer> pacer_;  // while the window's own loop runs
  bool skipDraw_ = false;            // a frame whose picture nobody sees
  bool changed_ = false;             // a new picture went up since the loop looked
};

GameWindow::GameWindow(Game& game) : impl_(std::make_unique<Impl>(game)) {}
GameWindow::~GameWindow() = default;
int GameWindow::open(bool fullscreen) { return impl_->open(fullscreen); }
bool GameWindow::pumpEvents() { return impl_->pumpEvents(); }
void GameWindow::frameDone() { impl_->afterFrame(); }
void GameWindow::redraw() { impl_->redraw(); }
void GameWindow::setDrawing(bool on) { impl_->setDrawing(on); }

int runWindow(Game& game, bool fullscreen) {
  GameWindow w(game);
  // A non-zero status is the process exit status; the reason has already been printed, and the
  // destructor releases whatever was opened.
  if (int status = w.open(fullscreen)) return status;
  w.impl_->loop();
  return 0;
}

}  // namespace hd

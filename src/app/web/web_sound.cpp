// Sound in the browser: SDL's audio device (a Web Audio script node) filled
// by the game's own mixer. The page has one thread, so the cues and loops
// are rendered in short slices between frames, never in one long stall.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>

#include "app/window/sound_output.h"
#include "services/mixer.h"

namespace hd {

namespace {

// Rendering may take this share of the wall-clock time, and at most this
// much in one frame.
constexpr double kShare = 0.25;
constexpr double kMaxSliceMs = 6.0;
// About 46 ms at 44.1 kHz: short enough for a tap, long enough for a slow frame.
constexpr Uint16 kBufferFrames = 2048;

class WebSound final : public AudioOutput {
 public:
  ~WebSound() override {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool open(std::string* why) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = synth::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &WebSound::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to the page's own rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
      if (why) *why = SDL_GetError();
      return false;
    }
    last_ = emscripten_get_now();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void play(Cue cue, int variant, float volume) override {
    SDL_LockAudioDevice(device_);
    mixer_.play(cue, variant, volume);
    SDL_UnlockAudioDevice(device_);
  }

  void music(Track track, float volume) override {
    SDL_LockAudioDevice(device_);
    mixer_.music(track, volume);
    SDL_UnlockAudioDevice(device_);
  }

  void update() override {
    // The page's audio is opened once the title is on screen, not before
    // it: it cannot sound before the player's first tap anyway.
    if (!device_ && ++frames_ == 2) {
      std::string why;
      if (!open(&why)) SDL_Log("no sound: %s", why.c_str());
    }
    // Nor is the music rendered before: the first frame is drawn sooner.
    if (!busy_ || !device_) return;
    const double start = emscripten_get_now();
    credit_ = std::min(credit_ + (start - last_) * kShare, kMaxSliceMs);
    last_ = start;
    if (credit_ <= 0) return;
    SDL_LockAudioDevice(device_);
    while ((busy_ = mixer_.renderSome(1)) && emscripten_get_now() - start < credit_) {
    }
    SDL_UnlockAudioDevice(device_);
    const double now = emscripten_get_now();
    credit_ -= now - start;
    last_ = now;
  }

 private:
  static void fill(void* self, Uint8* stream, int bytes) {
    static_cast<WebSound*>(self)->mixer_.mix(reinterpret_cast<float*>(stream),
                                             bytes / static_cast<int>(2 * sizeof(float)));
  }

  SoftMixer mixer_;
  SDL_AudioDeviceID device_ = 0;
  int frames_ = 0;
  bool busy_ = true;  // something is left to render
  double credit_ = kMaxSliceMs;
  double last_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> openSoundOutput(std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (why) *why = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<WebSound>();
}

}  // namespace hd

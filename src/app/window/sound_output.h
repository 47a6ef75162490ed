#pragma once
// Plays the game's cues and loops through SDL_mixer. A worker thread renders
// the effects, then the loops, once the device is open (a place whose loop is
// not ready yet starts it when it is); all of them in the device's format, so
// the mixer only adds them up.
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/audio.h"

struct Mix_Chunk;

namespace hd {

// The platform's sound: SDL_mixer on the desktop, the game's own mixer in
// SDL's audio callback in the browser. Null (with the reason) when there is none.
std::unique_ptr<AudioOutput> openSoundOutput(std::string* why);

class MixerOutput final : public AudioOutput {
 public:
  // Opens the sound device; null (with the reason) when there is none.
  static std::unique_ptr<MixerOutput> open(std::string* why);
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  void play(Cue cue, int variant, float volume) override;
  void music(Track track, float volume) override;
  void update() override;

 private:
  MixerOutput() = default;
  // The few mixer calls used, looked up when the library is loaded.
  struct Api {
    void* handle = nullptr;
    int (*OpenAudioDevice)(int, unsigned short, int, int, const char*, int) = nullptr;
    void (*CloseAudio)() = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    int (*ReserveChannels)(int) = nullptr;
    Mix_Chunk* (*QuickLoad_RAW)(unsigned char*, unsigned int) = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    int (*VolumeChunk)(Mix_Chunk*, int) = nullptr;
    int (*PlayChannel)(int, Mix_Chunk*, int) = nullptr;
    int (*FadeInChannel)(int, Mix_Chunk*, int, int) = nullptr;
    int (*FadeOutChannel)(int, int) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    Api() = default;
    Api(const Api&) = delete;
    Api& operator=(const Api&) = delete;
    ~Api();
    bool load(std::string* why);
  };
  struct Sample {
    std::vector<short> pcm;  // interleaved stereo
    Mix_Chunk* chunk = nullptr;
  };
  static void convert(Sample& s, const std::vector<float>& mono);
  void makeChunk(Sample& s);
  void render();
  void start(Track track);
  Api mix_;  // destroyed last: the library goes after everything that used it
  bool deviceOpen_ = false;
  std::vector<std::vector<Sample>> cues_;  // by cue, then variant; the worker's until `cuesReady_`
  // By track: the worker fills `pcm` and then sets `ready`; only then does
  // the main thread touch it.
  std::array<Sample, kTrackCount> tracks_{};
  std::array<std::atomic<bool>, kTrackCount> ready_{};
  std::atomic<bool> cuesReady_{false};
  bool cueChunks_ = false;
  std::atomic<bool> stop_{false};
  std::thread worker_;
  Track playing_ = Track::None;
  bool pending_ = false;  // `playing_` waits for its loop
  float musicVolume_ = 0;
  int channel_ = 0;  // the music channel in use (0 or 1)
};

}  // namespace hd

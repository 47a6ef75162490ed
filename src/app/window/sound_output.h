#pragma once
// Plays the game's cues and loops through SDL_mixer. The effects are
// rendered when the device opens, each loop the first time it is wanted;
// all of them already in the device's format, so the mixer only adds them up.
#include <memory>
#include <string>
#include <vector>

#include "services/audio.h"

struct Mix_Chunk;

namespace hd {

class MixerOutput final : public AudioOutput {
 public:
  // Opens the sound device; null (with the reason) when there is none.
  static std::unique_ptr<MixerOutput> open(std::string* why);
  ~MixerOutput() override;
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  void play(Cue cue, int variant, float volume) override;
  void music(Track track, float volume) override;

 private:
  MixerOutput() = default;
  struct Sample {
    std::vector<short> pcm;  // interleaved stereo
    Mix_Chunk* chunk = nullptr;
  };
  static void fill(Sample& s, const std::vector<float>& mono);
  std::vector<std::vector<Sample>> cues_;  // by cue, then variant
  std::vector<Sample> tracks_;             // by track, rendered on first use
  Track playing_ = Track::None;
  int channel_ = 0;  // the music channel in use (0 or 1)
};

}  // namespace hd

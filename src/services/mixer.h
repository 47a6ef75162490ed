#pragma once
// The game's own mixer, for a sound device the game fills itself (SDL's
// audio callback in the browser, where there is no SDL_mixer and no thread
// to render on): the cues and loops are rendered a few layers at a time,
// then the playing ones are added up into the device's buffer.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "services/sounds.h"
#include "services/synth.h"

namespace hd {

class SoftMixer {
 public:
  static constexpr int kVoices = 14;          // effects at once; the oldest gives way
  static constexpr float kFadeSeconds = 0.7f;  // a loop's cross-fade

  SoftMixer();

  // Renders up to `layers` more layers of what is missing: the effects, then
  // the loop wanted now, then the other loops. False once all is rendered.
  bool renderSome(int layers);
  bool cuesReady() const { return nextCue_ >= cueOrder_.size(); }
  bool trackReady(Track t) const { return !tracks_[static_cast<std::size_t>(t)].empty(); }

  // Volumes 0..1. An effect not rendered yet is skipped; a loop not rendered
  // yet starts once it is.
  void play(Cue cue, int variant, float volume);
  void music(Track track, float volume);

  // Writes `frames` frames of interleaved stereo at synth::kRate into `out`.
  void mix(float* out, int frames);

  int effectsPlaying() const;

 private:
  using Pcm = std::vector<std::int16_t>;
  struct Voice {
    int cue = -1, variant = 0;  // an effect, or
    Track track = Track::None;  // a loop
    std::size_t pos = 0;
    float gain = 0;
    // A loop's fade: frames still to go, and which way.
    int fadeLeft = 0;
    bool fadingOut = false;
    float fade() const;
  };
  static Pcm toPcm(const std::vector<float>& s);
  const Pcm* samples(const Voice& v) const;
  void startPending();

  std::vector<std::vector<Pcm>> cues_;  // by cue, then variant
  std::array<Pcm, kTrackCount> tracks_{};
  std::vector<std::pair<int, int>> cueOrder_;  // cue, variant: the render order
  std::size_t nextCue_ = 0;
  std::optional<synth::LayerRenderer> rendering_;
  int renderingCue_ = -1;             // into cueOrder_, or -1
  Track renderingTrack_ = Track::None;
  std::vector<Voice> voices_;
  Track wanted_ = Track::None;
  bool pending_ = false;  // `wanted_` waits for its loop
  float musicVolume_ = 0;
};

}  // namespace hd

/*
 * Renders effects and music loops into 16-bit samples a layer at a time, then sums the playing
 * ones into a stereo buffer. renderSome fills cues_ and tracks_; play and music turn finished
 * samples into entries of voices_; mix advances those entries and drops the ended ones. A loop
 * asked for before its samples exist waits in pending_ until renderSome stores it and calls
 * startPending. No lock guards this shared state, so calls must not overlap.
 */
#include "services/mixer.h"

#include <algorithm>
#include <cmath>

namespace hd {

namespace {
constexpr float kFromPcm = 1.0f / 32767.0f;
constexpr int kFadeFrames = static_cast<int>(SoftMixer::kFadeSeconds * static_cast<float>(synth::kRate));
}  // namespace

// fadeLeft counts down in both directions, so a quarter left means gain 0.75 on the way in and
// 0.25 on the way out. A loop fully faded in rests at 0 left, gain 1.
float SoftMixer::Voice::fade() const {
  const float left = static_cast<float>(fadeLeft) / static_cast<float>(kFadeFrames);
  return fadingOut ? left : 1.0f - left;
}

SoftMixer::SoftMixer() {
  cues_.resize(kCueCount);
  for (std::size_t c = 0; c < kCueCount; ++c) {
    const int n = cueVariants(static_cast<Cue>(c));
    cues_[c].resize(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) cueOrder_.emplace_back(static_cast<int>(c), v);
  }
}

SoftMixer::Pcm SoftMixer::toPcm(const std::vector<float>& s) {
  Pcm p(s.size());
  for (std::size_t i = 0; i < s.size(); ++i)
    p[i] = static_cast<std::int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767.0f));
  return p;
}

bool SoftMixer::renderSome(int layers) {
  for (; layers > 0; --layers) {
    if (!rendering_) {
      if (nextCue_ < cueOrder_.size()) {
        const auto [c, v] = cueOrder_[nextCue_];
        rendering_ = cueRenderer(static_cast<Cue>(c), v);
        renderingCue_ = static_cast<int>(nextCue_);
      } else {
        // The loop being waited for jumps the queue; otherwise the first unrendered one is taken,
        // from 1 because slot 0 is Track::None.
        Track next = pending_ && !trackReady(wanted_) ? wanted_ : Track::None;
        for (std::size_t t = 1; next == Track::None && t < kTrackCount; ++t)
          if (!trackReady(static_cast<Track>(t))) next = static_cast<Track>(t);
        if (next == Track::None) return false;
        rendering_ = trackRenderer(next);
        renderingCue_ = -1;
        renderingTrack_ = next;
      }
    }
    // An unfinished step uses up one layer of the budget; rendering_ keeps its place for the next
    // call.
    if (!rendering_->step(1)) continue;
    Pcm pcm = toPcm(rendering_->take());
    rendering_.reset();
    if (renderingCue_ >= 0) {
      const auto [c, v] = cueOrder_[static_cast<std::size_t>(renderingCue_)];
      cues_[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] = std::move(pcm);
      // Advanced after the store, so cuesReady cannot turn true before the last effect has its
      // samples.
      ++nextCue_;
    } else {
      // A loop that renders to nothing would be chosen again and again.
      if (pcm.empty()) pcm.assign(1, 0);
      tracks_[static_cast<std::size_t>(renderingTrack_)] = std::move(pcm);
      startPending();
    }
  }
  return !cuesReady() || std::any_of(tracks_.begin() + 1, tracks_.end(), [](const Pcm& p) { return p.empty(); });
}

const SoftMixer::Pcm* SoftMixer::samples(const Voice& v) const {
  if (v.cue >= 0) return &cues_[static_cast<std::size_t>(v.cue)][static_cast<std::size_t>(v.variant)];
  return &tracks_[static_cast<std::size_t>(v.track)];
}

int SoftMixer::effectsPlaying() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.cue >= 0; }));
}

void SoftMixer::play(Cue cue, int variant, float volume) {
  const auto c = static_cast<std::size_t>(cue);
  if (volume <= 0 || c >= cues_.size() || cues_[c].empty()) return;
  const int v = std::clamp(variant, 0, static_cast<int>(cues_[c].size()) - 1);
  if (cues_[c][static_cast<std::size_t>(v)].empty()) return;  // the first moments after the device opened
  if (effectsPlaying() >= kVoices) {
    // pos is the number of frames played, so the largest belongs to the oldest effect. With
    // kVoices effects counted above, the search does find one.
    auto oldest = voices_.end();
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
      if (it->cue >= 0 && (oldest == voices_.end() || it->pos > oldest->pos)) oldest = it;
    voices_.erase(oldest);
  }
  Voice voice;
  voice.cue = static_cast<int>(c);
  voice.variant = v;
  voice.gain = volume;
  voices_.push_back(voice);
}

void SoftMixer::music(Track track, float volume) {
  musicVolume_ = volume;
  if (track == wanted_) {
    for (Voice& v : voices_)
      if (v.cue < 0 && !v.fadingOut) v.gain = volume;
    return;
  }
  for (Voice& v : voices_)
    if (v.cue < 0 && !v.fadingOut) {
      // From where its fade-in got to, down to nothing.
      v.fadeLeft = static_cast<int>(v.fade() * static_cast<float>(kFadeFrames));
      // Set after fadeLeft is worked out, as fade() reads this flag. A loop a quarter faded in
      // goes on from gain 0.25 with a quarter of the frames left.
      v.fadingOut = true;
    }
  wanted_ = track;
  pending_ = track != Track::None;
  startPending();
}

void SoftMixer::startPending() {
  if (!pending_ || !trackReady(wanted_)) return;
  pending_ = false;
  Voice v;
  v.track = wanted_;
  v.gain = musicVolume_;
  v.fadeLeft = kFadeFrames;
  voices_.push_back(v);
}

void SoftMixer::mix(float* out, int frames) {
  const auto n = static_cast<std::size_t>(std::max(frames, 0));
  std::fill(out, out + 2 * n, 0.0f);
  for (Voice& v : voices_) {
    const Pcm& pcm = *samples(v);
    if (pcm.empty()) continue;
    if (v.cue >= 0) {
      // The inner min keeps the unsigned subtraction from wrapping. With 100 samples, pos 90 and n
      // 64, run is 10.
      const std::size_t run = std::min(n, pcm.size() - std::min(v.pos, pcm.size()));
      const float g = v.gain * kFromPcm;
      for (std::size_t i = 0; i < run; ++i) out[2 * i] += static_cast<float>(pcm[v.pos + i]) * g;
      v.pos += run;
      continue;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (v.fadeLeft > 0) --v.fadeLeft;
      if (v.fadingOut && v.fadeLeft == 0) break;
      out[2 * i] += static_cast<float>(pcm[v.pos]) * (v.gain * v.fade() * kFromPcm);
      if (++v.pos == pcm.size()) v.pos = 0;
    }
  }
  // Done: effects that have played out, loops that have faded out.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [this](const Voice& v) {
                                 return v.cue >= 0 ? v.pos >= samples(v)->size() : v.fadingOut && v.fadeLeft == 0;
                               }),
                voices_.end());
  // The voices were summed in the left slots alone; the sum is clamped here, then copied to the
  // right.
  for (std::size_t i = 0; i < n; ++i) out[2 * i + 1] = out[2 * i] = std::clamp(out[2 * i], -1.0f, 1.0f);
}

}  // namespace hd

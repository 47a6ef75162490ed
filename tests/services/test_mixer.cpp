// The game's own mixer (the browser's sound) and the sliced rendering it
// relies on: the same samples as the whole renders, effects and loops
// added up at their volumes, loops cross-fading, silence at volume 0.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "services/mixer.h"
#include "services/sounds.h"
#include "services/synth.h"

namespace hd {
namespace {

TEST(LayerRenderer, SlicesGiveTheWholeRendersSamples) {
  struct Case {
    const char* what;
    synth::LayerRenderer (*make)();
    std::vector<float> (*whole)();
  } cases[] = {
      {"title loop", [] { return trackRenderer(Track::Title); }, [] { return renderTrack(Track::Title); }},
      {"fanfare", [] { return cueRenderer(Cue::Fanfare, 0); }, [] { return renderCue(Cue::Fanfare, 0); }},
      {"strain, loudest", [] { return cueRenderer(Cue::Strain, cueVariants(Cue::Strain) - 1); },
       [] { return renderCue(Cue::Strain, cueVariants(Cue::Strain) - 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<float> want = c.whole();
    for (int slice : {1, 7}) {
      synth::LayerRenderer r = c.make();
      EXPECT_TRUE(r.take().empty()) << "samples before they are complete";
      int calls = 1;
      while (!r.step(slice)) ++calls;
      if (slice == 1) {
        EXPECT_GT(calls, 1);
      }
      EXPECT_EQ(r.take(), want) << "slices of " << slice;
    }
  }
}

// Samples of the left channel; the right one must be the same.
std::vector<float> mixFrames(SoftMixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(2 * frames), 9.0f);
  m.mix(out.data(), frames);
  std::vector<float> left;
  for (int i = 0; i < frames; ++i) {
    EXPECT_EQ(out[static_cast<std::size_t>(2 * i)], out[static_cast<std::size_t>(2 * i + 1)]);
    left.push_back(out[static_cast<std::size_t>(2 * i)]);
  }
  return left;
}

SoftMixer& renderedMixer() {
  static SoftMixer m = [] {
    SoftMixer x;
    while (x.renderSome(64)) {
    }
    return x;
  }();
  return m;
}

TEST(SoftMixer, RendersEffectsFirstThenTheWantedLoopInSlices) {
  SoftMixer m;
  m.music(Track::Trip, 0.5f);
  EXPECT_TRUE(m.renderSome(1));
  EXPECT_FALSE(m.cuesReady());
  m.play(Cue::Tap, 0, 1);  // not rendered yet: skipped, not queued
  EXPECT_EQ(m.effectsPlaying(), 0);
  while (!m.cuesReady()) ASSERT_TRUE(m.renderSome(1));
  EXPECT_FALSE(m.trackReady(Track::Title));
  while (!m.trackReady(Track::Trip)) ASSERT_TRUE(m.renderSome(1));
  EXPECT_FALSE(m.trackReady(Track::Title)) << "the wanted loop comes before the others";
  // The loop started by itself once rendered, fading in.
  const auto s = mixFrames(m, 4096);
  EXPECT_GT(synth::rmsOf(std::span(s).subspan(2048)), synth::rmsOf(std::span(s).first(2048)));
  EXPECT_GT(synth::peakOf(s), 0.001f);
}

TEST(SoftMixer, AnEffectPlaysAtItsVolumeOnceAndEnds) {
  SoftMixer& m = renderedMixer();
  m.music(Track::None, 0);
  mixFrames(m, synth::kRate);  // any loop fades out
  const auto want = renderCue(Cue::Coins, 0);
  m.play(Cue::Coins, 0, 0.5f);
  EXPECT_EQ(m.effectsPlaying(), 1);
  const auto got = mixFrames(m, static_cast<int>(want.size()) + 100);
  for (std::size_t i = 0; i < want.size(); i += 97) ASSERT_NEAR(got[i], want[i] * 0.5f, 1e-4f) << i;
  for (std::size_t i = want.size(); i < got.size(); ++i) ASSERT_EQ(got[i], 0.0f);
  EXPECT_EQ(m.effectsPlaying(), 0);
}

TEST(SoftMixer, SilentAtVolumeZeroAndNeverPastFullScale) {
  SoftMixer& m = renderedMixer();
  m.music(Track::Festival, 0);
  for (int i = 0; i < 5; ++i) m.play(Cue::Fireworks, 0, 0);
  EXPECT_EQ(synth::peakOf(mixFrames(m, 8192)), 0.0f);
  // Many loud effects at once: the oldest give way, the sum is clipped.
  m.music(Track::Festival, 1);
  for (int i = 0; i < 3 * SoftMixer::kVoices; ++i) m.play(Cue::Fanfare, 0, 1);
  EXPECT_EQ(m.effectsPlaying(), SoftMixer::kVoices);
  const auto loud = mixFrames(m, 8192);
  EXPECT_LE(synth::peakOf(loud), 1.0f);
  EXPECT_GT(synth::peakOf(loud), 0.5f);
  m.music(Track::None, 0);
  mixFrames(m, synth::kRate * 4);
}

TEST(SoftMixer, ANewPlaceCrossFadesAndTheOldLoopStops) {
  SoftMixer& m = renderedMixer();
  m.music(Track::HarbourSpring, 1);
  mixFrames(m, synth::kRate);
  m.music(Track::Trip, 1);
  // After the fade only the trip's loop is left.
  mixFrames(m, static_cast<int>(SoftMixer::kFadeSeconds * synth::kRate) + 10);
  m.music(Track::Trip, 0);  // the volume alone changes: the loop goes on, silently
  EXPECT_EQ(synth::peakOf(mixFrames(m, 4096)), 0.0f) << "the old loop is still playing";
  m.music(Track::Trip, 1);
  EXPECT_GT(synth::rmsOf(mixFrames(m, 4096)), 0.005f);
  m.music(Track::None, 0);
  mixFrames(m, synth::kRate);
  EXPECT_EQ(synth::peakOf(mixFrames(m, 4096)), 0.0f);
}

}  // namespace
}  // namespace hd

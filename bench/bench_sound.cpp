// What the synthesizer costs: every effect (rendered when the sound device
// opens), every music loop (each rendered the first time its place is
// visited), and opening the device with the effects.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "services/sounds.h"
#include "services/synth.h"
#ifdef HD_HAVE_WINDOW
#include "app/window/sound_output.h"
#endif

namespace {

void BM_RenderAllCues(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (std::size_t c = 0; c < hd::kCueCount; ++c)
      for (int v = 0; v < hd::cueVariants(static_cast<hd::Cue>(c)); ++v)
        samples += hd::renderCue(static_cast<hd::Cue>(c), v).size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["seconds of sound"] = static_cast<double>(samples) / hd::synth::kRate;
}
BENCHMARK(BM_RenderAllCues)->Unit(benchmark::kMillisecond);

void BM_RenderAllLoops(benchmark::State& state) {
  std::size_t samples = 0;
  for (auto _ : state) {
    samples = 0;
    for (std::size_t t = 1; t < hd::kTrackCount; ++t) samples += hd::renderTrack(static_cast<hd::Track>(t)).size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["seconds of sound"] = static_cast<double>(samples) / hd::synth::kRate;
}
BENCHMARK(BM_RenderAllLoops)->Unit(benchmark::kMillisecond);

// The most a scene change waits for its loop.
void BM_RenderSlowestLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(hd::renderTrack(hd::Track::Festival).size());
}
BENCHMARK(BM_RenderSlowestLoop)->Unit(benchmark::kMillisecond);

#ifdef HD_HAVE_WINDOW
// Opening the mixer on SDL's silent driver, effects rendered and converted.
void BM_OpenSoundDevice(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    std::string why;
    auto out = hd::MixerOutput::open(&why);
    if (!out) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
}
BENCHMARK(BM_OpenSoundDevice)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();

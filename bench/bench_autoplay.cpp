// One in-game year played by the bot, headless: every day's trip, the hub's
// errands, the end of each day and the festivals. Target: at most 2 seconds
// of process time for the 84 days.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/core/autoplay.h"
#include "app/core/game.h"

namespace {

void BM_AutoplayYear(benchmark::State& state) {
  int days = 0;
  long long frames = 0;
  for (auto _ : state) {
    hd::GameOptions options;
    options.seed = 1;
    options.dt = 1.0 / static_cast<double>(state.range(0));
    hd::Game game(options);
    hd::Autoplay bot(game);
    std::ostringstream out;
    days = bot.run(84, out);
    frames = static_cast<long long>(game.engine().time().frameCount);
    benchmark::DoNotOptimize(days);
  }
  state.counters["days"] = days;
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_AutoplayYear)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3)->Arg(60)->Arg(30);

}  // namespace

BENCHMARK_MAIN();

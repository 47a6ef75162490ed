// One in-game year played by the bot, headless: every day's trip, the hub's
// errands, the end of each day and the festivals. Target: at most 2 seconds
// of process time for the 84 days. Measured in this process with the store
// kept in memory, and as the game's own process saving to a data folder and
// writing its log there: that one also counts the process's start (mapping
// its libraries), the store's writer thread and the log file.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "app/core/autoplay.h"
#include "app/core/game.h"
#include "engine/engine.h"
#include "bench_support.h"

namespace {

void BM_AutoplayYear(benchmark::State& state) {
  int days = 0;
  long long frames = 0;
  hd::Engine::OrderCounts order;
  for (auto _ : state) {
    hd::GameOptions options;
    options.seed = 1;
    options.dt = 1.0 / static_cast<double>(state.range(0));
    hd::Game game(options);
    hd::Autoplay bot(game);
    std::ostringstream out;
    days = bot.run(84, out);
    frames = static_cast<long long>(game.engine().time().frameCount);
    order = game.engine().orderCounts();
    benchmark::DoNotOptimize(days);
  }
  state.counters["days"] = days;
  state.counters["frames"] = static_cast<double>(frames);
  // Full sorts and copies come with scene loads; spawns and removals patch.
  state.counters["screen_sorts"] = static_cast<double>(order.screenSorts);
  state.counters["list_copies"] = static_cast<double>(order.listCopies);
  state.counters["list_patches"] = static_cast<double>(order.listPatches);
}
BENCHMARK(BM_AutoplayYear)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(3)
    ->Arg(60)
    ->Arg(30);

void BM_AutoplayYearProcess(benchmark::State& state) {
  double user = 0, sys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    hd::bench::TempDir dir;
    const auto script = dir.path / "year.hd";
    std::ofstream(script) << "autoplay 84\nquit\n";
    state.ResumeTiming();
    const hd::bench::RunResult r = hd::bench::runGameScript(dir.path / "data", script);
    if (!r.ok) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
    state.SetIterationTime(r.userSeconds + r.systemSeconds);
    user = r.userSeconds;
    sys = r.systemSeconds;
  }
  state.counters["user_s"] = user;
  state.counters["system_s"] = sys;
}
BENCHMARK(BM_AutoplayYearProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

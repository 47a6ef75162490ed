// Per-frame cost of the day scenes in their steady states, and the heap
// allocations a frame makes (counted by replacing the global allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/core/game.h"
#include "bench_support.h"
#include "days/end_day.h"
#include "days/festival_results.h"

namespace {

// Times `frames` and reports the allocations per frame; a steady frame that
// allocates is an error.
void measure(benchmark::State& state, hd::Engine& e) {
  for (int i = 0; i < 120; ++i) e.frame();  // settle caches and buffers
  const long long before = static_cast<long long>(hd::bench::gAllocations.load());
  long long frames = 0;
  for (auto _ : state) {
    e.frame();
    ++frames;
  }
  const long long allocs = static_cast<long long>(hd::bench::gAllocations.load()) - before;
  state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1));
  if (allocs != 0) state.SkipWithError("steady frames allocate");
}

hd::GameOptions quiet() {
  hd::GameOptions o;
  o.seed = 7;
  return o;
}

// The score sheet while both numbers are still climbing.
void BM_EnddayCounting(benchmark::State& state) {
  hd::Game game(quiet());
  game.world().GameController.SumScoreFish = 500'000'000;  // years of climbing at 500 per second
  game.world().GameController.FishEndday2 = 3;
  auto& e = game.engine();
  const long long beforeLoad = static_cast<long long>(hd::bench::gAllocations.load());
  e.loadScene("Endday");
  e.frame();
  const long long loadAllocs =
      static_cast<long long>(hd::bench::gAllocations.load()) - beforeLoad;  // shows the counter counts
  e.findObjectOfType<hd::EndDayScript>()->Next();
  for (int i = 0; i < 70; ++i) e.frame();
  measure(state, e);
  state.counters["allocs/load"] = benchmark::Counter(static_cast<double>(loadAllocs));
}
BENCHMARK(BM_EnddayCounting);

// The sheet after the count-ups, waiting for the next-day button.
void BM_EnddayWaiting(benchmark::State& state) {
  hd::Game game(quiet());
  game.world().GameController.SumScoreFish = 900;
  auto& e = game.engine();
  e.loadScene("Endday");
  e.frame();
  e.findObjectOfType<hd::EndDayScript>()->Next();
  for (int i = 0; i < 400; ++i) e.frame();
  measure(state, e);
}
BENCHMARK(BM_EnddayWaiting);

// The festival results with the reward still counting up.
void BM_EndFestivalCounting(benchmark::State& state) {
  hd::Game game(quiet());
  game.world().prefs.setInt("RankingVegetable", 1);
  game.world().HomeController.FestivalVegetableChoose = 10;
  auto& e = game.engine();
  e.loadScene("EndFestival");
  e.frame();
  game.world().EndFestivalControl.FestTotolScore = 500'000'000;
  measure(state, e);
}
BENCHMARK(BM_EndFestivalCounting);

// The festival results after the count-ups.
void BM_EndFestivalWaiting(benchmark::State& state) {
  hd::Game game(quiet());
  game.world().prefs.setInt("RankingVegetable", 2);
  auto& e = game.engine();
  e.loadScene("EndFestival");
  for (int i = 0; i < 300; ++i) e.frame();
  measure(state, e);
}
BENCHMARK(BM_EndFestivalWaiting);

// The harbour during the governor's show (every home part's controllers run).
void BM_HomeFestivalShow(benchmark::State& state) {
  hd::Game game(quiet());
  game.world().HomeController.Endofday = 7;
  auto& e = game.engine();
  e.loadScene("Home");
  e.frame();
  if (auto* governor = e.findObjectOfType<hd::GovernorScript>()) governor->ShowTime = 1e9f;  // keep it on stage
  game.world().HomeController.StartFestivalGovernor = 1;
  measure(state, e);
}
BENCHMARK(BM_HomeFestivalShow);

}  // namespace

BENCHMARK_MAIN();

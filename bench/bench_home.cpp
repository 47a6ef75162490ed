// Cost of one home-scene frame with every hub label and display rule live,
// and a check that steady-state frames do not allocate.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/core/game.h"
#include "bench_support.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace {

// Starts a game on the home scene with the benchmark's prefs and item counts in place. Each
// benchmark builds its own, so none of this setup falls inside a timed loop.
struct Hub {
  hd::Game game;
  hd::HomeController* home = nullptr;
  Hub() {
    game.world().prefs.setInt("FirstHome", 1);
    game.world().prefs.setInt("Endofday", 3);
    game.engine().loadScene("Home");
    game.engine().frame();
    home = game.engine().findObjectOfType<hd::HomeController>();
    auto& d = game.world().DataSave;
    d.Farm = 2;
    d.Stove = 1;
    d.Engine2 = 1;
    d.IronOreNumber = 3;
    game.engine().frames(120);  // let the start-up routines finish
  }
  // Changes every value the hub shows, keeping each text's length, so every
  // label is formatted and rewritten.
  void churn(bool odd) {
    auto& w = game.world();
    const int v = odd ? 1234 : 5678;
    w.HomeController.Money = w.HomeController.Diamond = w.HomeController.Food = w.HomeController.Score = v;
    w.Player.TrashScore = v;
    w.DataSave.FishCaught = v;
    w.DataSave.IronOreNumber = w.DataSave.CopperOreNumber = w.DataSave.WoodBoardNumber = v;
    // Engine and rod flags flip in opposite directions: odd gives 1 and 0, even gives 0 and 1, so
    // both change on every call.
    w.DataSave.EngineChange = odd ? 1 : 0;
    w.DataSave.RodChange = odd ? 0 : 1;
    w.DataSave.Rod2 = 1;
    w.DataSave.Survey1 = odd ? 1 : 0;
    w.HomeController.Season = odd ? 1 : 2;
  }
};

void BM_HomeFrame(benchmark::State& state) {
  Hub hub;
  bool odd = false;
  // Absorbs first-time allocations before counting starts. The 200th flip leaves odd false and
  // 5678 on show, so the first timed churn writes 1234 and still changes every number.
  for (int i = 0; i < 200; ++i) {
    hub.churn(odd = !odd);
    hub.game.engine().frame();
  }
  const long before = hd::bench::gAllocations.load();
  for (auto _ : state) {
    hub.churn(odd = !odd);
    hub.game.engine().frame();
  }
  const long allocs = hd::bench::gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  // Tests the raw total, since a single allocation over many iterations would barely show in the
  // average.
  if (allocs != 0) state.SkipWithError("steady-state home frames allocate");
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

// Calls the controller's Update directly, with no engine frame around it, to isolate the refresh.
// Without a churned warm-up, even the first refresh after new values counts towards the allocation
// total.
void BM_HomeRefresh(benchmark::State& state) {
  Hub hub;
  bool odd = false;
  const long before = hd::bench::gAllocations.load();
  for (auto _ : state) {
    hub.churn(odd = !odd);
    hub.home->Update();
  }
  const long allocs = hd::bench::gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
  if (allocs != 0) state.SkipWithError("the hub refresh allocates");
}
BENCHMARK(BM_HomeRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

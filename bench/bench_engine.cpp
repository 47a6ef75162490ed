// Frame cost of a still scene, the cost of a home save reaching the disk,
// and how fast the headless game reaches its first title frame.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/core/game.h"
#include "bench_support.h"
#include "engine/engine.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace {

namespace fs = std::filesystem;

// A controller that is there but has nothing to do.
class Idle : public hd::ControllerOf<Idle> {
 public:
  static constexpr const char* kClassName = "Idle";
  static void Describe(hd::ClassBuilder<Idle>& b) { HD_FIELDS(b, Idle, counter) }
  int counter = 0;
  void Update() override {}
};

// 1,000 objects: panels of labels, images and buttons, some with an idle
// controller, a few trigger colliders, and nothing moving or changing.
std::string stillScene() {
  std::ostringstream s;
  s << R"({"name": "Still", "objects": [)";
  for (int p = 0; p < 50; ++p) {
    if (p) s << ",";
    s << R"({"name": "Panel)" << p << R"(", "pos": [)" << (p % 10) * 120 + 60 << ", " << (p / 10) * 140 + 70
      << R"(], "size": [110, 130], "image": {"shape": "rounded"}, "controllers": ["Idle", "Idle", "Idle"], "children": [)";
    for (int c = 0; c < 19; ++c) {
      if (c) s << ",";
      s << R"({"name": "Item)" << p << "_" << c << R"(", "pos": [0, )" << c * 6 - 55 << R"(], "size": [100, 6])";
      if (c % 3 == 0) s << R"(, "label": {"text": "value )" << c << R"("})";
      if (c % 3 == 1) s << R"(, "image": {"shape": "rect", "fill": 0.5})";
      if (c % 3 == 2) s << R"(, "button": {}, "controllers": ["Idle"])";
      if (c == 0 && p % 5 == 0) s << R"(, "collider": {"size": [10, 10]})";
      s << "}";
    }
    s << "]}";
  }
  s << "]}";
  return s.str();
}

void BM_StillFrame1000Objects(benchmark::State& state) {
  hd::bench::TempDir dir;
  fs::create_directories(dir.path / "assets" / "scenes");
  std::ofstream(dir.path / "assets" / "scenes" / "Still.json") << stillScene();
  hd::World world;
  hd::Registry registry;
  registry.add<Idle>();
  hd::EngineConfig cfg;
  cfg.assetsDir = dir.path / "assets";
  cfg.log = &world.log;
  hd::Engine engine(world, registry, cfg);
  if (!engine.loadScene("Still")) {
    state.SkipWithError(engine.lastError().c_str());
    return;
  }
  engine.frames(10);
  state.counters["objects"] = static_cast<double>(engine.scene()->objects().size());
  for (auto _ : state) engine.frame();
}
BENCHMARK(BM_StillFrame1000Objects)->Unit(benchmark::kMicrosecond);

// A game with a file store, on the harbour after its first frame; null
// (with the benchmark skipped) when that cannot be had.
hd::HomeController* harbourWithFileStore(benchmark::State& state, hd::Game& game) {
  if (!game.engine().loadScene("Home")) {
    state.SkipWithError(game.engine().lastError().c_str());
    return nullptr;
  }
  game.engine().frame();
  auto* home = game.engine().findObjectOfType<hd::HomeController>();
  if (!home) state.SkipWithError("no HomeController");
  return home;
}

// The home save (25 keys, then the 131-key block) and the end-of-frame
// flush to a file store, fsync included.
void BM_HomeSaveAndFlush(benchmark::State& state) {
  hd::bench::TempDir dir;
  hd::GameOptions opts;
  opts.dataDir = dir.path / "data";
  hd::Game game(opts);
  hd::HomeController* home = harbourWithFileStore(state, game);
  if (!home) return;
  int money = 0;
  for (auto _ : state) {
    game.world().HomeController.Money = ++money;  // something to write
    home->SaveData();
    game.flushAndWait();
  }
}
BENCHMARK(BM_HomeSaveAndFlush)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a frame that saves costs the main thread: the home save and the
// hand-off of the snapshot to the writer thread, which meanwhile writes and
// syncs earlier ones. A frame apart (about 1 ms here) so the writer is
// sometimes busy, sometimes idle; the longest one is the stall to watch.
void BM_HomeSaveHandOff(benchmark::State& state) {
  hd::bench::TempDir dir;
  hd::GameOptions opts;
  opts.dataDir = dir.path / "data";
  hd::Game game(opts);
  hd::HomeController* home = harbourWithFileStore(state, game);
  if (!home) return;
  using Clock = std::chrono::steady_clock;
  int money = 0;
  std::vector<double> took;
  took.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    game.world().HomeController.Money = ++money;
    const auto t0 = Clock::now();
    home->SaveData();
    game.flush();
    took.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
    state.SetIterationTime(took.back());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  game.flushAndWait();
  std::sort(took.begin(), took.end());
  // On a loaded machine the longest is often the scheduler's, not ours: the
  // 99th percentile shows the hand-off itself.
  state.counters["longest_us"] = took.empty() ? 0 : took.back() * 1e6;
  state.counters["p99_us"] = took.empty() ? 0 : took[took.size() * 99 / 100] * 1e6;
}
BENCHMARK(BM_HomeSaveHandOff)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

// A fresh headless process that loads the title scene, runs its first frame
// and quits.
void BM_ProcessStartToTitleFrame(benchmark::State& state) {
  hd::bench::TempDir dir;
  const fs::path script = dir.path / "title.hd";
  std::ofstream(script) << "load Main\nquit\n";
  for (auto _ : state) {
    if (!hd::bench::runGameScript(dir.path / "data", script).ok) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
  }
}
BENCHMARK(BM_ProcessStartToTitleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

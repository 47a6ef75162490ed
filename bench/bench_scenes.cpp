// Headless frame rate of each of the seven scenes, loading each again,
// process start to the first frame (headless, and drawn by the off-screen
// renderer), and the peak resident memory of a drawing game that has visited
// every scene.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "bench_support.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScenes[] = {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"};

// Frames of one scene. Scenes that move on by themselves (the loading
// screen, the day's end, a trip running out of time) are loaded again off
// the clock.
void BM_SceneFrame(benchmark::State& state) {
  const char* name = kScenes[state.range(0)];
  hd::Game game;
  hd::Engine& e = game.engine();
  auto enter = [&] {
    if (!e.loadScene(name)) return false;
    e.frames(2);
    return true;
  };
  if (!enter()) {
    state.SkipWithError(e.lastError().c_str());
    return;
  }
  for (int i = 0; i < 120 && e.sceneName() == name; ++i) e.frame();  // settle buffers and kept memory
  if (e.sceneName() != name) enter();
  int reloads = 0;
  // Frames of the scene as it runs on. Left out of the count: frames that
  // made objects (a cloud), and those leading into a change of scene (the
  // last second and a half before the switch: the change's routine, the
  // load), as with the trip's fight frames.
  constexpr std::int64_t kLeadIn = 90;
  std::vector<std::int64_t> allocating;  // indices of allocating frames since the last switch
  allocating.reserve(1 << 16);
  int steadyAllocating = 0, spawnFrames = 0;
  std::int64_t index = 0;
  for (auto _ : state) {
    if (e.sceneName() != name) {
      state.PauseTiming();
      ++reloads;
      std::erase_if(allocating, [&](std::int64_t i) { return i >= index - kLeadIn; });
      steadyAllocating += static_cast<int>(allocating.size());
      allocating.clear();
      enter();
      state.ResumeTiming();
    }
    const std::uint64_t before = hd::bench::gAllocations.load(std::memory_order_relaxed);
    const std::uint64_t lastId = e.scene()->lastObjectId();
    e.frame();
    ++index;
    if (e.sceneName() != name) continue;
    const bool spawned = e.scene()->lastObjectId() != lastId;
    spawnFrames += spawned;
    if (!spawned && hd::bench::gAllocations.load(std::memory_order_relaxed) != before) allocating.push_back(index);
  }
  // Off the clock: the frames after the last one timed tell whether the
  // last frames counted led into a change of scene.
  for (std::int64_t i = 0; i < kLeadIn && e.sceneName() == name; ++i) {
    e.frame();
    ++index;
  }
  if (e.sceneName() != name) std::erase_if(allocating, [&](std::int64_t i) { return i >= index - kLeadIn; });
  steadyAllocating += static_cast<int>(allocating.size());
  state.SetLabel(name);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["reloads"] = reloads;
  state.counters["spawn_frames"] = spawnFrames;
  state.counters["allocating_steady_frames"] = steadyAllocating;
  if (steadyAllocating != 0) state.SkipWithError("steady scene frames allocate");
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Loading a scene again (the game returns home every day): the first load
// reads the scene data, later ones copy the scene as first read.
void BM_SceneReload(benchmark::State& state) {
  const char* name = kScenes[state.range(0)];
  hd::Game game;
  hd::Engine& e = game.engine();
  if (!e.loadScene(name)) {
    state.SkipWithError(e.lastError().c_str());
    return;
  }
  for (auto _ : state) {
    e.loadScene(name);
    benchmark::DoNotOptimize(e.scene());
  }
  state.SetLabel(name);
  state.counters["objects"] = static_cast<double>(e.scene()->objects().size());
}
BENCHMARK(BM_SceneReload)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

using hd::bench::RunResult;

RunResult runScript(const fs::path& dir, const std::string& text) {
  const fs::path script = dir / "run.hd";
  std::ofstream(script) << text;
  return hd::bench::runGameScript(dir / "data", script);
}

void startToFirstFrame(benchmark::State& state, bool drawn) {
  hd::bench::TempDir dir;
  const std::string shot = (dir.path / "first.png").string();
  const std::string text = drawn ? "load Main\nscreenshot " + shot + "\nquit\n" : "load Main\nquit\n";
  for (auto _ : state) {
    if (!runScript(dir.path, text).ok) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
  }
}
void BM_StartToFirstFrameHeadless(benchmark::State& state) { startToFirstFrame(state, false); }
void BM_StartToFirstFrameOffscreen(benchmark::State& state) { startToFirstFrame(state, true); }
BENCHMARK(BM_StartToFirstFrameHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartToFirstFrameOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every scene loaded, run for a second and drawn, one after the other.
void BM_PeakMemoryEveryScene(benchmark::State& state) {
  hd::bench::TempDir dir;
  std::string text;
  for (const char* name : kScenes)
    text += std::string("load ") + name + "\nframes 60\nscreenshot " + (dir.path / name).string() + ".png\n";
  text += "quit\n";
  long peak = 0;
  for (auto _ : state) {
    RunResult r = runScript(dir.path, text);
    if (!r.ok) {
      state.SkipWithError("the game did not exit cleanly");
      break;
    }
    peak = std::max(peak, r.maxRssKb);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryEveryScene)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

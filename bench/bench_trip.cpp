// A whole near-ground trip, headless at 60 frames per second: a scripted
// player casts, strikes, reels by tracking the fish marker, lets every fish
// go (so the clock, not the tank, ends the trip) and throws trash away.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/core/game.h"
#include "bench_support.h"
#include "engine/engine.h"
#include "state/world.h"

namespace {

struct TripFigures {
  int frames = 0;
  int catches = 0;
  int fightFrames = 0;
  int allocatingFightFrames = 0;  // frames that spawned an object (a catch, a splash, a cloud)
  std::uint64_t fightAllocations = 0;
  int spawnFrames = 0;              // fight frames that made new objects
  int allocatingSteadyFrames = 0;   // fight frames that made none and still allocated
  hd::Engine::OrderCounts order;  // how the screen order and update lists kept up
};

class ScriptedAngler {
 public:
  explicit ScriptedAngler(hd::Engine& e)
      : e_(e),
        cast_(*e.find("CastButton")),
        hook_(*e.find("HookButton")),
        reel_(*e.find("ReelButton")),
        release_(*e.find("ReleaseButton")),
        trash_(*e.find("TrashButton")) {}

  // One frame of the player's hands.
  void act(const hd::World& w) {
    const int stage = w.GameController.ChangeRodButton;
    if (stage != 2 && reeling_) {
      e_.pointerUpOn(reel_, false);
      reeling_ = false;
    }
    switch (stage) {
      case 0:
        if (!cast_.activeInHierarchy() || w.Player.PlayerMovement > 1) break;
        if (!holding_) {
          e_.pointerDownOn(cast_);
          holding_ = true;
          held_ = 0;
        } else if (++held_ >= 70) {
          e_.pointerUpOn(cast_, false);
          holding_ = false;
        }
        break;
      case 1:
        if (w.HookClick.FishOn == 1 && w.HookClick.CheckHook == 0 && hook_.activeInHierarchy()) e_.press(hook_);
        break;
      case 2: {
        const bool want = w.SpinClick.fishTime > w.SpinClick.hookTime;
        if (want != reeling_ && reel_.activeInHierarchy()) {
          if (want)
            e_.pointerDownOn(reel_);
          else
            e_.pointerUpOn(reel_, false);
          reeling_ = want;
        }
        break;
      }
      case 3:
        if (w.BaitOnFish.GetNewFish != 1) break;
        if (release_.activeInHierarchy()) {
          e_.press(release_);
          ++catches;
        } else if (trash_.activeInHierarchy()) {
          e_.press(trash_);
          ++catches;
        }
        break;
      default:
        break;
    }
  }
  int catches = 0;

 private:
  hd::Engine& e_;
  hd::GameObject &cast_, &hook_, &reel_, &release_, &trash_;
  bool holding_ = false, reeling_ = false;
  int held_ = 0;
};

TripFigures playTrip(std::uint64_t seed) {
  hd::GameOptions options;
  options.seed = seed;
  hd::Game game(options);
  hd::Engine& e = game.engine();
  hd::World& w = game.world();
  w.DataSave.PlayGameRange = 0;
  e.loadScene("Game");
  e.frame();
  if (hd::GameObject* help = e.find("HelpOkButton")) e.press(*help);
  ScriptedAngler angler(e);
  TripFigures f;
  // 300 s of clock, plus the fade to the end of the day.
  while (e.sceneName() == "Game" && f.frames < 60 * 310) {
    angler.act(w);
    const bool fighting = w.GameController.ChangeRodButton == 2;
    const std::uint64_t before = hd::bench::gAllocations.load(std::memory_order_relaxed);
    const std::uint64_t lastId = e.scene()->lastObjectId();
    e.frame();
    if (fighting && w.GameController.ChangeRodButton == 2) {
      const std::uint64_t n = hd::bench::gAllocations.load(std::memory_order_relaxed) - before;
      const bool spawned = e.scene()->lastObjectId() != lastId;
      f.fightAllocations += n;
      if (n) ++f.allocatingFightFrames;
      if (spawned) ++f.spawnFrames;
      if (n && !spawned) ++f.allocatingSteadyFrames;
      ++f.fightFrames;
    }
    ++f.frames;
  }
  f.catches = angler.catches;
  f.order = e.orderCounts();
  return f;
}

void BM_NearGroundTrip(benchmark::State& state) {
  TripFigures last;
  std::uint64_t seed = 1;
  for (auto _ : state) {
    last = playTrip(seed++);
    benchmark::DoNotOptimize(last.frames);
  }
  state.counters["frames"] = last.frames;
  state.counters["catches"] = last.catches;
  state.counters["fight_frames"] = last.fightFrames;
  state.counters["allocating_fight_frames"] = last.allocatingFightFrames;
  state.counters["allocs_per_fight_frame"] =
      last.fightFrames ? static_cast<double>(last.fightAllocations) / last.fightFrames : 0.0;
  // Fight frames that made objects (their memory), and those that made none
  // and allocated all the same: a buffer growing past its largest so far (a
  // longer text, one more contact or flag than before), or a removal.
  state.counters["spawn_frames"] = last.spawnFrames;
  state.counters["allocating_steady_frames"] = last.allocatingSteadyFrames;
  // Sorted afresh only when the scene loads; every spawn and removal after
  // that is patched in.
  state.counters["screen_sorts"] = static_cast<double>(last.order.screenSorts);
  state.counters["screen_patches"] = static_cast<double>(last.order.screenPatches);
  state.counters["list_copies"] = static_cast<double>(last.order.listCopies);
  state.counters["list_patches"] = static_cast<double>(last.order.listPatches);
  if (last.allocatingSteadyFrames != 0) state.SkipWithError("steady fight frames allocate");
}
BENCHMARK(BM_NearGroundTrip)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();

// The game in its real window: resident memory on the title and after a
// day's trip, and what an idle title or harbour costs of a core. Each figure
// comes from a fresh child process, so one measurement's memory does not
// carry into the next. Needs a display (scripts/bench.sh runs this program
// under xvfb-run) and plays its sound through SDL's disk audio driver.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "app/core/autoplay.h"
#include "app/core/game.h"
#include "app/window/window.h"
#include "bench_support.h"

namespace {

struct ChildResult {
  int status = 0;  // 0 ok; 3 no window
  double titleRssMb = 0, tripRssMb = 0;
  double cpuSeconds = 0, wallSeconds = 0;
};

double peakRssMb() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_maxrss) / 1024.0;
}

double cpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return secs(use.ru_utime) + secs(use.ru_stime);
}

// Runs `body` in a child process and brings back what it filled in.
template <class Body>
ChildResult inChild(Body body) {
  int fds[2];
  ChildResult r;
  r.status = 2;
  if (::pipe(fds) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    // The sound is mixed as on a real device, into nowhere.
    ::setenv("SDL_AUDIODRIVER", "disk", 0);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    ChildResult out;
    body(out);
    [[maybe_unused]] auto put = ::write(fds[1], &out, sizeof out);
    ::_exit(0);
  }
  ::close(fds[1]);
  if (pid > 0) {
    ChildResult got;
    if (::read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got)) r = got;
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) r.status = 2;
  }
  ::close(fds[0]);
  return r;
}

hd::GameOptions options(const hd::bench::TempDir& dir) {
  hd::GameOptions o;
  o.dataDir = dir.path / "data";
  o.seed = 1;
  return o;
}

// Frames as the window's own loop paces them, for about `seconds`.
void runFrames(hd::Game& game, hd::GameWindow& window, double seconds) {
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
  while (SDL_GetTicks64() < end && window.pumpEvents()) {
    game.engine().frame();
    window.frameDone();
    SDL_Delay(16);
  }
}

void BM_WindowMemory(benchmark::State& state) {
  ChildResult r;
  for (auto _ : state) {
    r = inChild([](ChildResult& out) {
      hd::bench::TempDir dir;
      hd::Game game(options(dir));
      hd::GameWindow window(game);
      if (window.open(false) != 0) {
        out.status = 3;
        return;
      }
      game.engine().loadScene("Main");
      // Long enough for the sound worker to have made every loop.
      runFrames(game, window, 4);
      out.titleRssMb = peakRssMb();
      // One day with a trip, played by the bot at full speed; the window
      // draws every tenth frame (its caches fill as on a played day).
      auto draw = game.engine().onRender;
      long n = 0;
      game.engine().onRender = [&] {
        if (++n % 10 == 0 && draw) draw();
      };
      hd::Autoplay bot(game);
      std::ostringstream log;
      bot.run(1, log);
      game.engine().onRender = draw;
      runFrames(game, window, 1);
      out.tripRssMb = peakRssMb();
    });
    if (r.status != 0) break;
  }
  if (r.status == 3) return state.SkipWithError("no window could be opened (run under xvfb-run)");
  if (r.status != 0) return state.SkipWithError("the window run failed");
  state.counters["title_rss_mb"] = r.titleRssMb;
  state.counters["trip_rss_mb"] = r.tripRssMb;
}
BENCHMARK(BM_WindowMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window's own frame loop on a still scene for 10 s of wall time, after a
// few seconds to settle (the sound worker makes its loops meanwhile).
void BM_WindowIdle(benchmark::State& state) {
  const bool harbour = state.range(0) == 1;
  ChildResult r;
  for (auto _ : state) {
    r = inChild([harbour](ChildResult& out) {
      hd::bench::TempDir dir;
      hd::Game game(options(dir));
      if (harbour) game.world().prefs.setInt("FirstHome", 1);
      if (!game.engine().loadScene(harbour ? "Home" : "Main")) {
        out.status = 2;
        return;
      }
      if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
        out.status = 2;
        return;
      }
      struct Marks {
        double cpu0 = 0, cpu1 = 0;
        Uint64 t0 = 0, t1 = 0;
      } marks;
      constexpr Uint32 kSettleMs = 5000, kIdleMs = 10000;
      SDL_AddTimer(
          kSettleMs,
          [](Uint32, void* p) -> Uint32 {
            auto* m = static_cast<Marks*>(p);
            m->t0 = SDL_GetTicks64();
            m->cpu0 = cpuSeconds();
            return 0;
          },
          &marks);
      SDL_AddTimer(
          kSettleMs + kIdleMs,
          [](Uint32, void* p) -> Uint32 {
            auto* m = static_cast<Marks*>(p);
            m->t1 = SDL_GetTicks64();
            m->cpu1 = cpuSeconds();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
          },
          &marks);
      if (hd::runWindow(game, false) != 0 || marks.t1 == 0) {
        out.status = marks.t1 == 0 && marks.t0 == 0 ? 3 : 2;
        return;
      }
      out.cpuSeconds = marks.cpu1 - marks.cpu0;
      out.wallSeconds = static_cast<double>(marks.t1 - marks.t0) / 1000.0;
    });
    if (r.status != 0) break;
  }
  if (r.status == 3) return state.SkipWithError("no window could be opened (run under xvfb-run)");
  if (r.status != 0) return state.SkipWithError("the window run failed");
  state.SetLabel(harbour ? "harbour" : "title");
  state.counters["cpu_percent"] = r.wallSeconds > 0 ? 100.0 * r.cpuSeconds / r.wallSeconds : 0;
}
BENCHMARK(BM_WindowIdle)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();

// Drawing cost of the busiest scene at 1280 x 720 with the software renderer,
// against a bare SDL loop that submits the same textures and rectangles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "app/window/render.h"
#include "bench_support.h"
#include "engine/particles.h"
#include "home/home_controller.h"

namespace {

// Draws the same frame for every iteration, counting what each draw allocates.
void timeDraws(benchmark::State& state, hd::OffscreenRenderer& r, hd::Engine& engine) {
  const std::uint64_t before = hd::bench::gAllocations.load();
  for (auto _ : state) {
    r.draw(engine, false);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/frame"] =
      static_cast<double>(hd::bench::gAllocations.load() - before) / static_cast<double>(state.iterations());
}

struct Fixture {
  hd::Game game;
  std::unique_ptr<hd::OffscreenRenderer> r;
  std::string scene;
  std::size_t drawn = 0;

  Fixture() {
    // The busiest scene is the one with the most shown objects.
    for (const char* name : {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"}) {
      if (!game.engine().loadScene(name)) continue;
      game.engine().frames(2);
      std::size_t n = 0;
      for (hd::GameObject* o : game.engine().scene()->objects()) n += o->activeInHierarchy();
      if (n > drawn) {
        drawn = n;
        scene = name;
      }
    }
    game.engine().loadScene(scene);
    game.engine().frames(2);
    r = std::make_unique<hd::OffscreenRenderer>(hd::kRefWidth, hd::kRefHeight, game.engine().config().assetsDir,
                                                &game.world().log);
    r->draw(game.engine(), false);  // warm the caches
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_DrawBusiestScene(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.r->ok()) {
    state.SkipWithError(f.r->error().c_str());
    return;
  }
  timeDraws(state, *f.r, f.game.engine());
  state.SetLabel(f.scene + ", " + std::to_string(f.drawn) + " objects");
}

// The hub at its fullest: the cooking panel, and the coin shop over it, each
// with the harbour dimmed beneath and the wallet drawn above the dimming.
void BM_DrawHubPanels(benchmark::State& state) {
  hd::Game game;
  game.world().prefs.setInt("FirstHome", 1);
  game.world().prefs.setInt("Endofday", 4);
  game.engine().loadScene("Home");
  game.engine().frames(2);
  auto* home = game.engine().findObjectOfType<hd::HomeController>();
  home->Call("CookOpen");
  if (state.range(0) == 1) home->Call("BuyMoney");
  game.engine().frames(2);
  hd::OffscreenRenderer r(hd::kRefWidth, hd::kRefHeight, game.engine().config().assetsDir, &game.world().log);
  if (!r.ok()) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  r.draw(game.engine(), false);
  std::size_t drawn = 0;
  for (hd::GameObject* o : game.engine().screenOrder()) drawn += o->activeInHierarchy();
  timeDraws(state, r, game.engine());
  state.SetLabel(std::string(state.range(0) == 1 ? "coin shop over the cooking panel" : "cooking panel") + ", " +
                 std::to_string(drawn) + " objects");
}

// The festival show at its fullest: the stage set and the fireworks going off
// over it, drawn at the moment the most sparks show.
void BM_DrawFestivalFireworks(benchmark::State& state) {
  // The show is the same every time: once to find its busiest frame, once to stop there.
  auto startShow = [](hd::Game& game) -> const hd::ParticleEmitter* {
    game.world().prefs.setInt("FirstHome", 1);
    game.world().prefs.setInt("Endofday", 7);
    game.world().prefs.setInt("OnionNumber", 1);
    game.engine().loadScene("Home");
    game.engine().frames(2);
    auto* home = game.engine().findObjectOfType<hd::HomeController>();
    if (!home) return nullptr;
    home->ChooseFestival(8);
    home->CheckVegetableInstall();
    home->StartFestival();
    hd::GameObject* show = game.engine().find("Firework");
    return show ? show->get<hd::ParticleEmitter>() : nullptr;
  };
  hd::Game probe;
  const hd::ParticleEmitter* sparks = startShow(probe);
  if (!sparks) {
    state.SkipWithError("no fireworks");
    return;
  }
  std::size_t most = 0;
  int at = 0;
  for (int i = 1; i < 110; ++i) {
    probe.engine().frame();
    const std::size_t n = sparks->pool().live(probe.engine().time().time);
    if (n > most) {
      most = n;
      at = i;
    }
  }
  hd::Game game;
  startShow(game);
  game.engine().frames(at);
  hd::OffscreenRenderer r(hd::kRefWidth, hd::kRefHeight, game.engine().config().assetsDir, &game.world().log);
  if (!r.ok()) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  r.draw(game.engine(), false);
  timeDraws(state, r, game.engine());
  state.SetLabel(std::to_string(most) + " sparks");
}

// A trip being played, frame after frame: what each frame costs to draw and
// what it fills (the quads, how many times the screen's area they cover, the
// textures they use, the textures made anew, such as labels rendered again).
void BM_TripFrames(benchmark::State& state) {
  hd::Game game;
  game.world().prefs.setInt("FirstHome", 1);
  if (!game.engine().loadScene("Game")) {
    state.SkipWithError("no trip scene");
    return;
  }
  game.engine().frames(2);
  hd::OffscreenRenderer r(hd::kRefWidth, hd::kRefHeight, game.engine().config().assetsDir, &game.world().log);
  if (!r.ok()) {
    state.SkipWithError(r.error().c_str());
    return;
  }
  hd::SceneRenderer& s = *r.renderer();
  const hd::View view = hd::View::letterbox(hd::kRefWidth, hd::kRefHeight);
  std::vector<hd::DrawCmd> cmds;
  r.draw(game.engine(), false);
  double quads = 0, area = 0, textures = 0;
  std::uint64_t frames = 0;
  const std::uint64_t made = s.textureGeneration();
  for (auto _ : state) {
    game.engine().frame();
    s.record(game.engine(), view, false, cmds);
    s.submit(cmds, view);
    SDL_RenderFlush(s.sdl());
    ++frames;
    quads += static_cast<double>(cmds.size());
    std::vector<SDL_Texture*> used;
    for (const hd::DrawCmd& c : cmds) {
      const float w = std::clamp(c.dst.x + c.dst.w, 0.0f, 1280.0f) - std::clamp(c.dst.x, 0.0f, 1280.0f);
      const float h = std::clamp(c.dst.y + c.dst.h, 0.0f, 720.0f) - std::clamp(c.dst.y, 0.0f, 720.0f);
      area += static_cast<double>(w * h) / (1280.0 * 720.0);
      if (c.texture && std::find(used.begin(), used.end(), c.texture) == used.end()) used.push_back(c.texture);
    }
    textures += static_cast<double>(used.size());
  }
  const double n = static_cast<double>(std::max<std::uint64_t>(frames, 1));
  state.counters["quads"] = quads / n;
  state.counters["screens filled"] = area / n;
  state.counters["textures"] = textures / n;
  state.counters["made/frame"] = static_cast<double>(s.textureGeneration() - made) / n;
  state.SetLabel("the trip, " + game.engine().sceneName());
}

// The floor: the same quads straight through SDL, no scene walk or caches.
void BM_BareSdlSameQuads(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.r->ok()) {
    state.SkipWithError(f.r->error().c_str());
    return;
  }
  hd::SceneRenderer& s = *f.r->renderer();
  SDL_Renderer* sdl = s.sdl();
  std::vector<hd::DrawCmd> cmds;
  s.record(f.game.engine(), hd::View::letterbox(hd::kRefWidth, hd::kRefHeight), false, cmds);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const hd::DrawCmd& c : cmds) {
      if (!c.texture) {
        SDL_SetRenderDrawBlendMode(sdl, c.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(sdl, &c.dst);
      } else {
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_RenderCopyExF(sdl, c.texture, &c.src, &c.dst, c.angle, nullptr, SDL_FLIP_NONE);
      }
    }
    SDL_RenderFlush(sdl);
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::to_string(cmds.size()) + " quads");
}

BENCHMARK(BM_DrawBusiestScene)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawHubPanels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawFestivalFireworks)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_TripFrames)->Unit(benchmark::kMillisecond)->Iterations(120)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSdlSameQuads)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

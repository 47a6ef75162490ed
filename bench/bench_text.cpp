// Laying out a label's text anew: each frame gives the label one of two texts
// of a kind, so its picture is made again every time (a steady label is
// drawn from its cached picture and costs nothing here).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/core/game.h"
#include "app/window/render.h"
#include "bench_support.h"

namespace {

struct Kind {
  const char* name;
  int width;  // the label's box: a tip wraps in it
  const char* texts[2];
};

const Kind kKinds[] = {
    {"English label", 400, {"Fishing grounds", "Collection book"}},
    {"Thai label", 400, {"ที่ตกปลา", "สมุดสะสม"}},
    {"English tip, wrapped", 520,
     {"Hold the button to reel in; let go when the line is tight, then press again to pull the fish aboard.",
      "A big fish fights longer than a small one: let the line rest before you reel it in again and again."}},
    {"Thai tip, wrapped", 520,
     {"ถ้าปลาดึงสายแรงเกินไปให้ปล่อยปุ่มสักครู่แล้วค่อยกดอีกครั้งเพื่อดึงปลาขึ้นเรือ",
      "ปลาตัวใหญ่จะสู้นานกว่าปลาตัวเล็กให้พักสายก่อนแล้วค่อยดึงขึ้นมาอีกครั้ง"}},
    {"English, Thai and emoji, wrapped", 520,
     {"Catch 3 fish 🐟 แล้วกลับบ้าน ⭐ to earn 120 เหรียญ before the day ends",
      "Tip: hold 🎣 to reel in, ปล่อยปุ่มเมื่อสายตึง and try again 🐟 ×3"}},
};

// One label of `width` over a plain backdrop, drawn by the off-screen renderer.
struct LabelStage {
  hd::bench::TempDir assets;
  std::unique_ptr<hd::Game> game;
  std::unique_ptr<hd::OffscreenRenderer> r;
  std::string error;

  LabelStage(int width, const char* text) {
    std::filesystem::create_directories(assets.path / "scenes");
    std::ofstream(assets.path / "scenes" / "Text.json")
        << R"({"name": "Text", "objects": [{"name": "Back", "pos": [640, 360], "size": [1280, 720],
           "image": {"shape": "rect", "color": "#204060"}}, {"name": "Words", "pos": [640, 360], "size": [)"
        << width << R"(, 300], "label": {"text": ")" << text << R"(", "size": 24, "color": "#ffffff"}}]})";
    hd::GameOptions opts;
    opts.assetsDir = assets.path;
    game = std::make_unique<hd::Game>(opts);
    if (!game->engine().loadScene("Text")) {
      error = game->engine().lastError();
      return;
    }
    game->engine().frame();
    r = std::make_unique<hd::OffscreenRenderer>(hd::kRefWidth, hd::kRefHeight, assets.path, &game->world().log);
    if (!r->ok()) error = r->error();
  }

  void draw() { r->draw(game->engine(), false); }
};

void BM_LayOutLabel(benchmark::State& state) {
  const Kind& kind = kKinds[state.range(0)];
  LabelStage stage(kind.width, "x");
  if (!stage.error.empty()) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  hd::GameObject* words = stage.game->engine().find("Words");
  int k = 0;
  for (const char* t : kind.texts) {  // warm the fonts and the dictionary
    hd::SetText(words, t);
    stage.draw();
  }
  const std::uint64_t before = stage.r->renderer()->textRenders();
  for (auto _ : state) {
    hd::SetText(words, kind.texts[k ^= 1]);
    stage.draw();
    benchmark::ClobberMemory();
  }
  state.counters["layouts/frame"] = static_cast<double>(stage.r->renderer()->textRenders() - before) /
                                    static_cast<double>(state.iterations());
  state.SetLabel(kind.name);
}
BENCHMARK(BM_LayOutLabel)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with the label's text kept: what the layouts above add to it.
void BM_SteadyLabelFrame(benchmark::State& state) {
  LabelStage stage(520, "ปลาตัวใหญ่จะสู้นานกว่าปลาตัวเล็ก");
  if (!stage.error.empty()) {
    state.SkipWithError(stage.error.c_str());
    return;
  }
  stage.draw();
  for (auto _ : state) {
    stage.draw();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SteadyLabelFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/core/game.h"
#include "app/window/render.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

// A help sheet as the trip shows one: a see-through modal that catches taps
// over the whole screen, with an opaque card in the middle. What the card
// hides is not drawn, and the dimming goes around it; the picture is the same.
class ModalCoverTest : public ::testing::Test {
 protected:
  void open(const char* cardColor, bool cardShown) {
    std::string tmpl = (fs::temp_directory_path() / "hd-cover-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    assets_ = tmpl;
    fs::create_directories(assets_ / "scenes");
    std::ofstream(assets_ / "scenes" / "Cover.json")
        << R"({"name": "Cover", "objects": [
      {"name": "Back", "pos": [640, 360], "size": [1280, 720], "image": {"shape": "rect", "color": "#204060"}},
      {"name": "Under", "pos": [640, 360], "size": [100, 100], "image": {"shape": "rect", "color": "#ff0000"}},
      {"name": "Beside", "pos": [100, 100], "size": [100, 100], "image": {"shape": "rect", "color": "#ff0000"}},
      {"name": "HelpUI", "role": "panel", "layer": "popup", "modal": true, "pos": [640, 360], "size": [1280, 720],
       "image": {"raycast": true}, "children": [
         {"name": "Card", "active": )"
        << (cardShown ? "true" : "false") << R"(, "size": [600, 400], "image": {"shape": "rounded", "color": ")"
        << cardColor << R"("}}]}
    ]})";
    GameOptions opts;
    opts.assetsDir = assets_;
    game_ = std::make_unique<Game>(opts);
    ASSERT_TRUE(game_->engine().loadScene("Cover")) << game_->engine().lastError();
    game_->engine().frame();
    r_ = std::make_unique<OffscreenRenderer>(1280, 720, assets_, &game_->world().log);
    ASSERT_TRUE(r_->ok()) << r_->error();
  }
  void TearDown() override {
    r_.reset();
    game_.reset();
    if (!assets_.empty()) fs::remove_all(assets_);
    assets_.clear();
  }
  // Whether a plain red square was drawn at this centre.
  bool redDrawnAt(float cx, float cy) {
    std::vector<DrawCmd> cmds;
    r_->renderer()->record(game_->engine(), View::letterbox(1280, 720), false, cmds);
    for (const DrawCmd& c : cmds)
      if (!c.texture && c.color.r == 255 && c.color.g == 0 && c.dst.x + c.dst.w / 2 == cx &&
          c.dst.y + c.dst.h / 2 == cy)
        return true;
    return false;
  }

  fs::path assets_;
  std::unique_ptr<Game> game_;
  std::unique_ptr<OffscreenRenderer> r_;
};

TEST_F(ModalCoverTest, WhatAnOpaqueCardHidesIsNotDrawn) {
  struct Case {
    const char* color;
    bool shown;
    bool underDrawn;
  };
  const Case cases[] = {{"#fdf6e3", true, false}, {"#fdf6e380", true, true}, {"#fdf6e3", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.color) + (c.shown ? " shown" : " hidden"));
    open(c.color, c.shown);
    if (HasFatalFailure()) return;
    EXPECT_EQ(redDrawnAt(640, 360), c.underDrawn);
    EXPECT_TRUE(redDrawnAt(100, 100)) << "beside the card everything is drawn";
    TearDown();
  }
}

TEST_F(ModalCoverTest, TheDimmingGoesAroundTheCardAndIntoItsCorners) {
  open("#fdf6e3", true);
  r_->draw(game_->engine(), false);
  const SDL_Color dimBack = r_->pixel(640, 40), dimRed = r_->pixel(100, 100);
  EXPECT_LT(dimBack.b, 0x60 - 20) << "the screen beneath is dimmed";
  EXPECT_LT(dimRed.r, 255 - 60);
  // The card's own colour up to its edges, and no undimmed gap around it.
  for (SDL_Point p :
       {SDL_Point{640, 360}, SDL_Point{640, 162}, SDL_Point{342, 360}, SDL_Point{937, 360}, SDL_Point{640, 557}}) {
    const SDL_Color got = r_->pixel(p.x, p.y);
    EXPECT_TRUE(got.r == 0xfd && got.g == 0xf6 && got.b == 0xe3) << p.x << "," << p.y;
  }
  for (SDL_Point p : {SDL_Point{640, 158}, SDL_Point{338, 360}, SDL_Point{942, 360}, SDL_Point{640, 562},
                      SDL_Point{341, 161}, SDL_Point{938, 558}}) {  // the last two: outside the rounded corners
    const SDL_Color got = r_->pixel(p.x, p.y);
    EXPECT_TRUE(got.r == dimBack.r && got.g == dimBack.g && got.b == dimBack.b) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace hd

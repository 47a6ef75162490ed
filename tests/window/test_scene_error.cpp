// A scene change that fails in the window: instead of a loading screen that
// never ends, the player reads which file is at fault and can go back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/core/game.h"
#include "app/core/scene_error.h"
#include "app/window/capture.h"

namespace hd {
namespace {

namespace fs = std::filesystem;

TEST(SceneChangeError, ScreenNamesTheFileAndLeadsBackToTheTitle) {
  std::string tmpl = (fs::temp_directory_path() / "hd-scene-error-XXXXXX").string();
  ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl;
  fs::create_directories(dir / "assets" / "scenes");
  for (const auto& f : fs::directory_iterator(fs::path(HD_ASSETS_DIR) / "scenes"))
    fs::copy_file(f.path(), dir / "assets" / "scenes" / f.path().filename());
  fs::copy_file(fs::path(HD_ASSETS_DIR) / "art.json", dir / "assets" / "art.json");  // the scenes draw its things
  std::ofstream(dir / "assets" / "scenes" / "Game.json", std::ios::trunc) << "{\"objects\": [";

  GameOptions o;
  o.assetsDir = dir / "assets";
  Game game(o);
  Engine& e = game.engine();
  ASSERT_TRUE(e.loadScene("Load"));
  for (int i = 0; i < 2000 && e.sceneChangeFailures() == 0; ++i) e.frame();
  ASSERT_EQ(e.sceneChangeFailures(), 1u);
  EXPECT_EQ(e.sceneName(), "Load");

  GameObject& screen = showSceneChangeError(e, e.sceneChangeError());
  e.frame();
  EXPECT_TRUE(screen.activeInHierarchy());
  GameObject* text = e.find("SceneErrorText");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->label->text().find("scenes/Game.json"), std::string::npos) << text->label->text();
  // It covers the loading screen: a tap anywhere else reaches nothing below.
  EXPECT_EQ(e.pointerTarget({100, 650}), nullptr);
  if (const char* shot = std::getenv("HD_SCENE_ERROR_SHOT")) {
    OffscreenCapture capture(game);
    std::string why;
    EXPECT_TRUE(capture.saveScreen(shot, &why)) << why;
  }

  GameObject* back = e.find("SceneErrorBackButton");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(e.pointerTarget(back->worldPos()), back);
  ASSERT_TRUE(e.press(*back));
  e.frame();
  EXPECT_EQ(e.sceneName(), "Main");
  EXPECT_EQ(e.find("SceneErrorScreen"), nullptr);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hd

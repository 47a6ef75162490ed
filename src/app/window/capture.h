#pragma once
// Screen captures without a window: the world's screenshot hooks drawn by an
// off-screen renderer at the reference size.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hd {

class Game;
class OffscreenRenderer;

class OffscreenCapture {
 public:
  // Installs the hooks into the game's world and the engine's render hook;
  // the destructor removes them.
  explicit OffscreenCapture(Game& game);
  ~OffscreenCapture();
  OffscreenCapture(const OffscreenCapture&) = delete;
  OffscreenCapture& operator=(const OffscreenCapture&) = delete;

  // Draws the current scene into a PNG file now: 1280 x 720, or width x
  // height (a phone's screen, the picture letterboxed as a window shows it).
  bool saveScreen(const std::filesystem::path& file, std::string* error);
  bool saveScreen(const std::filesystem::path& file, int width, int height, std::string* error);
  // Draws the current scene now; the labels drawn shrunk to fit their box or
  // below the readable size, as "NAME SIZE OWN-SIZE" lines.
  bool smallTexts(std::vector<std::string>& out, std::string* error);
  // Writes the screen captures asked for during this frame; runs after the
  // frame's drawing (the engine's render hook).
  void writePending();
  // Draws through a width x height camera into a PNG file.
  bool saveCamera(int width, int height, const std::filesystem::path& file, std::string* error);

 private:
  OffscreenRenderer* screen(std::string* error);
  OffscreenRenderer* sized(int width, int height, std::string* error);

  Game& game_;
  std::unique_ptr<OffscreenRenderer> screen_;
  std::unique_ptr<OffscreenRenderer> sized_;  // the last other size asked for
  std::vector<std::filesystem::path> pending_;
};

}  // namespace hd

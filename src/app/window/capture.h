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

  // Draws the current scene into a 1280 x 720 PNG file now.
  bool saveScreen(const std::filesystem::path& file, std::string* error);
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

  Game& game_;
  std::unique_ptr<OffscreenRenderer> screen_;
  std::vector<std::filesystem::path> pending_;
};

}  // namespace hd

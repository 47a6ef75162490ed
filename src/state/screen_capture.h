#pragma once
// What the screenshot controllers need from whatever draws the game: the
// window, or the off-screen renderer when running headless. Every hook may be
// empty (a bare test game); the controllers then do nothing and log why.
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

namespace hd {

struct ScreenCapture {
  // The persistent data folder: screen captures and Renders/ live here.
  std::filesystem::path dataDir;
  // Local time of a capture; empty means the system clock (tests set a fixed one).
  std::function<std::tm()> localTime;
  // Saves the screen as drawn at the end of this frame to a PNG file.
  std::function<void(const std::filesystem::path&)> captureScreen;
  // Captures asked for that could not be written (a full disk, a folder in
  // the way); whoever asked takes its file out again.
  std::vector<std::filesystem::path> unwritten;
  // Draws the scene through a width x height camera into a PNG file now.
  std::function<bool(int width, int height, const std::filesystem::path&)> renderCamera;
};

}  // namespace hd

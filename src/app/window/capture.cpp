/*
 * Draws the game's current scene into PNG files through off-screen renderers, on direct request or
 * through hooks in the game's world. The screen hook just queues a path, and the engine's render
 * hook later drains the queue, so those pictures show the finished frame; the camera hook draws at
 * once. Renderers for whole screens are kept between calls, one at the reference size and one at
 * another size, while a camera capture builds its own.
 */
#include "app/window/capture.h"

#include <cstdio>

#include "app/core/game.h"
#include "app/window/render.h"

namespace hd {

// The hooks hold `this`, and the destructor reaches through `game_`, so the game must outlive this
// object.
OffscreenCapture::OffscreenCapture(Game& game) : game_(game) {
  ScreenCapture& s = game_.world().screen;
  s.captureScreen = [this](const std::filesystem::path& file) { pending_.push_back(file); };
  s.renderCamera = [this](int w, int h, const std::filesystem::path& file) {
    std::string error;
    if (saveCamera(w, h, file, &error)) return true;
    game_.world().log.error(error);
    return false;
  };
  // Captures are written after the frame's drawing (a window replaces this
  // hook with one that draws first).
  game_.engine().onRender = [this] { writePending(); };
}

OffscreenCapture::~OffscreenCapture() {
  ScreenCapture& s = game_.world().screen;
  s.captureScreen = nullptr;
  s.renderCamera = nullptr;
  game_.engine().onRender = nullptr;
}

// Built on first use and then kept, even when it failed: later calls report its error again and do
// not retry.
OffscreenRenderer* OffscreenCapture::screen(std::string* error) {
  if (!screen_)
    screen_ = std::make_unique<OffscreenRenderer>(kRefWidth, kRefHeight, game_.engine().config().assetsDir,
                                                  &game_.world().log);
  if (!screen_->ok()) {
    if (error) *error = screen_->error();
    return nullptr;
  }
  return screen_.get();
}

bool OffscreenCapture::saveScreen(const std::filesystem::path& file, std::string* error) {
  OffscreenRenderer* r = screen(error);
  if (!r) return false;
  r->draw(game_.engine(), game_.world().settings.debug_overlay);
  return r->savePng(file, error);
}

// The reference size shares the renderer of screen(). For other sizes one renderer is cached: 800
// x 600, then 640 x 480, then 800 x 600 builds three times. A rebuild destroys the previous one,
// so a pointer from an earlier call must not be kept.
OffscreenRenderer* OffscreenCapture::sized(int width, int height, std::string* error) {
  if (width == kRefWidth && height == kRefHeight) return screen(error);
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error) *error = "screen size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
    return nullptr;
  }
  if (!sized_ || sized_->width() != width || sized_->height() != height)
    sized_ = std::make_unique<OffscreenRenderer>(width, height, game_.engine().config().assetsDir, &game_.world().log);
  if (!sized_->ok()) {
    if (error) *error = sized_->error();
    return nullptr;
  }
  return sized_.get();
}

bool OffscreenCapture::saveScreen(const std::filesystem::path& file, int width, int height, std::string* error) {
  OffscreenRenderer* r = sized(width, height, error);
  if (!r) return false;
  r->draw(game_.engine(), game_.world().settings.debug_overlay);
  return r->savePng(file, error);
}

bool OffscreenCapture::smallTexts(std::vector<std::string>& out, std::string* error) {
  OffscreenRenderer* r = screen(error);
  if (!r) return false;
  r->draw(game_.engine(), game_.world().settings.debug_overlay);
  char buf[32];
  for (const auto& d : r->renderer()->drawnLabels()) {
    const float own = d.object->label->fontSize;
    // Half a unit of slack hides rounding: a label of size 24 drawn at 23.7 passes the first test,
    // while one drawn at 20 is listed as "NAME 20.0 24.0".
    if (d.size > own - 0.5f && d.size > kMinTextSize - 0.5f) continue;
    std::snprintf(buf, sizeof buf, " %.1f %.1f", static_cast<double>(d.size), static_cast<double>(own));
    out.push_back(d.object->name + buf);
  }
  return true;
}

void OffscreenCapture::writePending() {
  if (pending_.empty()) return;
  std::string error;
  for (auto& file : pending_)
    if (!saveScreen(file, &error)) game_.world().log.error("screenshot " + file.string() + ": " + error);
  // Failed files are dropped too; otherwise they would be tried and logged again every frame.
  pending_.clear();
}

bool OffscreenCapture::saveCamera(int width, int height, const std::filesystem::path& file, std::string* error) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    if (error)
      *error = "camera capture size " + std::to_string(width) + " x " + std::to_string(height) + " is out of range";
    return false;
  }
  OffscreenRenderer r(width, height, game_.engine().config().assetsDir, &game_.world().log);
  if (!r.ok()) {
    if (error) *error = r.error();
    return false;
  }
  r.draw(game_.engine(), false, /*camera=*/true);
  return r.savePng(file, error);
}

}  // namespace hd

#pragma once
// SDL pointer events to engine input in reference pixels.
#include <SDL.h>

#include "app/window/render.h"

namespace hd {

class Engine;

class PointerInput {
 public:
  // Window coordinates (points, not pixels on a high-density screen) to
  // reference pixels, through the view the last frame was drawn with.
  static Vec2 toReference(const View& view, int windowW, int windowH, float wx, float wy);

  // Feeds one mouse or touch event to the engine. Mouse copies of touches
  // are dropped, and only the first finger down is followed. Returns false
  // for events that are not pointer events.
  bool route(const SDL_Event& ev, Engine& engine, const View& view, int windowW, int windowH);

 private:
  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace hd

/*
 * Turns SDL mouse and finger events into engine calls at reference-pixel positions. A position
 * goes from window points to output pixels and then through the view; a finger's place, which SDL
 * gives as a fraction of the window, is first scaled to points. The only state between events is
 * the finger being followed, from its press to its lift.
 */
#include "app/window/input.h"

#include <algorithm>

#include "engine/engine.h"

namespace hd {

// In a window 1280 points wide with a view 2560 pixels wide, x = 100 becomes 200 before the view
// maps it. The lower bound of 1 avoids dividing by a zero window size.
Vec2 PointerInput::toReference(const View& view, int windowW, int windowH, float wx, float wy) {
  const float sx = static_cast<float>(view.width) / static_cast<float>(std::max(windowW, 1));
  const float sy = static_cast<float>(view.height) / static_cast<float>(std::max(windowH, 1));
  return view.toReference({wx * sx, wy * sy});
}

bool PointerInput::route(const SDL_Event& ev, Engine& engine, const View& view, int windowW, int windowH) {
  auto at = [&](float x, float y) { return toReference(view, windowW, windowH, x, y); };
  auto finger = [&](const SDL_TouchFingerEvent& f) {
    return at(f.x * static_cast<float>(windowW), f.y * static_cast<float>(windowH));
  };
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return true;
      if (ev.type == SDL_MOUSEBUTTONDOWN)
        engine.mouseDown(at(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      else
        engine.mouseUp(at(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (ev.motion.which != SDL_TOUCH_MOUSEID)
        engine.mouseMove(at(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)));
      return true;
    case SDL_FINGERDOWN:
      if (!fingerDown_) {
        fingerDown_ = true;
        finger_ = ev.tfinger.fingerId;
        engine.touchBegin(finger(ev.tfinger));
      }
      return true;
    case SDL_FINGERMOTION:
      if (fingerDown_ && ev.tfinger.fingerId == finger_) engine.touchMove(finger(ev.tfinger));
      return true;
    case SDL_FINGERUP:
      // Only the followed finger's lift ends the touch. Another finger still down is not taken up;
      // a new press is needed.
      if (fingerDown_ && ev.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        engine.touchEnd(finger(ev.tfinger));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace hd

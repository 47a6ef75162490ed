#pragma once
// The input of one frame as controllers read it, and the keys the game knows.
#include <cstdint>

#include "engine/object.h"

namespace hd {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Keys and controller buttons as the game understands them: the window maps
// Space to Main, Enter and the controller's A to Accept, Esc and B to Back,
// Tab / Shift+Tab to Next / Previous, arrows, pad and stick to the directions.
enum class Key : std::uint8_t { Main, Accept, Back, Next, Previous, Left, Right, Up, Down };

struct Touch {
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

// The input state of the current frame.
class Input {
 public:
  int touchCount() const { return touchActive_ ? 1 : 0; }
  const Touch& GetTouch(int /*i*/) const { return touch_; }
  bool GetMouseButtonDown(int b) const { return b == 0 && mouseDown_; }
  bool GetMouseButton(int b) const { return b == 0 && mouseHeld_; }
  bool GetMouseButtonUp(int b) const { return b == 0 && mouseUp_; }
  Vec2 mousePosition() const { return mousePos_; }

 private:
  friend class Engine;
  bool touchActive_ = false;
  Touch touch_;
  bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
  Vec2 mousePos_;
};

}  // namespace hd

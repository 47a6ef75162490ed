#pragma once
// What the engine keeps of the pointer, the keys and the focus ring from one
// frame to the next: the engine holds it as a part, and its input and focus
// code (engine_input.cpp, focus.cpp) runs on it.
#include <vector>

#include "engine/input.h"
#include "engine/object.h"

namespace hd {

struct EngineInputState {
  struct PendingInput {
    enum Kind { MouseDown, MouseUp, MouseMove, TouchBegin, TouchMove, TouchEnd, KeyDown, KeyUp } kind;
    Vec2 p;
    Key key = Key::Main;
  };
  Input input_;
  std::vector<PendingInput> pendingInput_;
  ObjectRef pressedButton_;  // the button under a pointer held down since it went down
  ObjectRef focus_;
  bool focusShown_ = false;
  std::vector<ObjectRef> focusHistory_;  // targets covered by a screen opened above them
  ObjectRef focusMain_;                   // the main action when the ring last looked
  ObjectRef keyHeld_;
  Key keyHeldBy_ = Key::Main;
};

}  // namespace hd

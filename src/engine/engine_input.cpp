// Pointer and touch input, presses and the button a pointer holds.
#include "engine/engine.h"
#include "engine/engine_detail.h"

namespace hd {

namespace {
using engine_detail::usable;

// Edges count as inside, and a width or height of zero or less is never hit. A centre of 100, 50
// with size 40, 20 takes x from 80 to 120 and y from 40 to 60.
bool contains(const GameObject& o, Vec2 rectCentre, Vec2 size, Vec2 p) {
  (void)o;
  return size.x > 0 && size.y > 0 && p.x >= rectCentre.x - size.x / 2 && p.x <= rectCentre.x + size.x / 2 &&
         p.y >= rectCentre.y - size.y / 2 && p.y <= rectCentre.y + size.y / 2;
}

}  // namespace

// These six only queue the event; no handler runs until applyInput takes the queue in order.
void Engine::mouseDown(Vec2 p) { pendingInput_.push_back({PendingInput::MouseDown, p}); }
void Engine::mouseUp(Vec2 p) { pendingInput_.push_back({PendingInput::MouseUp, p}); }
void Engine::mouseMove(Vec2 p) { pendingInput_.push_back({PendingInput::MouseMove, p}); }
void Engine::touchBegin(Vec2 p) { pendingInput_.push_back({PendingInput::TouchBegin, p}); }
void Engine::touchMove(Vec2 p) { pendingInput_.push_back({PendingInput::TouchMove, p}); }
void Engine::touchEnd(Vec2 p) { pendingInput_.push_back({PendingInput::TouchEnd, p}); }

// Walks the screen list from its end, so the object drawn last is asked first. The first reachable
// hit settles the answer, even when that is a picture without a button and the result is null.
GameObject* Engine::pointerTarget(Vec2 p) const {
  const auto& objs = screen().list;
  for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
    GameObject* o = *it;
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    const bool target = o->button.has_value() || (o->image && o->image->raycastTarget);
    // Something a modal covers is passed over rather than ending the search, so an object further
    // down that the modal leaves live can still be found.
    if (!target || !contains(*o, o->worldPos(), o->hitSize(), p) || !reachable(*o)) continue;
    return o->button ? o : nullptr;  // a pointer-blocking picture takes the press
  }
  return nullptr;
}

void Engine::pointerDownOn(GameObject& obj) {
  if (obj.button) obj.button->pressed = true;
  // The size is read again on each pass and each controller is tested just before its call,
  // because an earlier handler may add controllers or hide the object.
  for (std::size_t k = 0; k < obj.controllers_.size(); ++k) {
    Controller* c = obj.controllers_[k].get();
    if (c->started_ && usable(c)) c->OnPointerDown();
  }
  if (obj.button)
    for (std::size_t k = 0; k < obj.button->onDown.size(); ++k) obj.button->onDown[k]();
}

// Runs for each release of a held button; click says whether it also counts as a tap. Controllers
// hear it first, then onUp, then onClick.
void Engine::pointerUpOn(GameObject& obj, bool click) {
  if (obj.button) {
    obj.button->pressed = false;
    motion_.add(obj, MotionKind::Release, time_.time);
  }
  for (std::size_t k = 0; k < obj.controllers_.size(); ++k) {
    Controller* c = obj.controllers_[k].get();
    if (c->started_ && usable(c)) c->OnPointerUp();
  }
  if (!obj.button) return;
  for (std::size_t k = 0; obj.button && k < obj.button->onUp.size(); ++k) obj.button->onUp[k]();
  // Tested after the release handlers, since one of them may have hidden, destroyed or disabled
  // the button; the tap is then dropped.
  if (!click || !obj.activeInHierarchy() || obj.destroyed() || !obj.button->interactable) return;
  if (!obj.button->onClick.empty()) emit(GameEvent::ButtonTap);
  // Index loop: a handler may add listeners; handlers never remove them.
  for (std::size_t k = 0; k < obj.button->onClick.size(); ++k) obj.button->onClick[k]();
}

// Plays a whole tap from code, without a pointer position. Both halves share one dispatch, so an
// object destroyed by the first is still there to be asked about before the second.
bool Engine::press(GameObject& obj) {
  if (!obj.activeInHierarchy() || obj.destroyed() || !obj.button || !obj.button->interactable) return false;
  screen();                           // screen indices up to date
  if (!reachable(obj)) return false;  // beneath an open modal: a player cannot reach it
  dispatch([&] {
    pointerDownOn(obj);
    if (!obj.destroyed()) pointerUpOn(obj, true);
  });
  return true;
}

// Applies queued events until a release would land in the same frame as its press; that release
// and what follows stay queued. With down, move, up waiting, this frame takes the first two and
// the next frame takes the up.
void Engine::applyInput() {
  bool down = false, touchBegan = false;
  std::size_t used = 0;
  bool keyPressed = false;
  for (; used < pendingInput_.size(); ++used) {
    // A copy, because a handler may queue more input and the vector may then move its elements.
    const PendingInput ev = pendingInput_[used];
    // A press and its release never land in the same frame.
    if (ev.kind == PendingInput::MouseUp && down) break;
    if (ev.kind == PendingInput::TouchEnd && touchBegan) break;
    // The two keys share one flag, so the release of either waits if either went down in this
    // frame.
    const bool pressKey = ev.key == Key::Main || ev.key == Key::Accept;
    if (ev.kind == PendingInput::KeyUp && pressKey && keyPressed) break;
    if (ev.kind == PendingInput::KeyDown && pressKey) keyPressed = true;
    switch (ev.kind) {
      case PendingInput::MouseDown:
      case PendingInput::TouchBegin: {
        if (ev.kind == PendingInput::MouseDown) {
          input_.mouseDown_ = input_.mouseHeld_ = true;
          input_.mousePos_ = ev.p;
          down = true;
        } else {
          input_.touchActive_ = true;
          input_.touch_ = {TouchPhase::Began, ev.p};
          touchBegan = true;
        }
        focusShown_ = false;  // pointing hides the ring until a key moves it again
        GameObject* t = pointerTarget(ev.p);
        if (t && t->button && t->button->interactable) {
          // Remembered so that the release goes to this button, wherever the pointer is by then.
          pressedButton_ = t;
          pointerDownOn(*t);
        }
        break;
      }
      case PendingInput::MouseUp:
      case PendingInput::TouchEnd: {
        if (ev.kind == PendingInput::MouseUp) {
          input_.mouseUp_ = true;
          input_.mouseHeld_ = false;
          input_.mousePos_ = ev.p;
        } else {
          input_.touch_ = {TouchPhase::Ended, ev.p};
        }
        // A button destroyed while held (its scene may have gone too) hears nothing.
        GameObject* pressed = pressedButton_.get();
        pressedButton_.reset();
        // The button hears the release in any case, but it is a click only if the pointer is still
        // over that button.
        if (pressed && !pressed->destroyed()) pointerUpOn(*pressed, pointerTarget(ev.p) == pressed);
        break;
      }
      case PendingInput::MouseMove: {
        input_.mousePos_ = ev.p;
        GameObject* t = pointerTarget(ev.p);
        if (scene_)
          for (GameObject* o : scene_->objects())
            if (o->button) o->button->hovered = (o == t);
        break;
      }
      case PendingInput::TouchMove:
        // A move without a touch in progress is ignored.
        if (input_.touchActive_) input_.touch_ = {TouchPhase::Moved, ev.p};
        break;
      case PendingInput::KeyDown:
      case PendingInput::KeyUp:
        applyKey(ev.key, ev.kind == PendingInput::KeyDown);
        break;
    }
  }
  // Only the applied events go; a withheld release becomes the first event of the next call.
  pendingInput_.erase(pendingInput_.begin(), pendingInput_.begin() + static_cast<std::ptrdiff_t>(used));
}

// Ends what lasts one frame, so it must run after the frame's readers of input. A held mouse stays
// held, an ended touch becomes inactive, and a touch that began or moved reads as stationary until
// its next event.
void Engine::endFrameInput() {
  input_.mouseDown_ = false;
  input_.mouseUp_ = false;
  if (input_.touchActive_) {
    if (input_.touch_.phase == TouchPhase::Ended || input_.touch_.phase == TouchPhase::Canceled)
      input_.touchActive_ = false;
    else
      input_.touch_.phase = TouchPhase::Stationary;
  }
}

}  // namespace hd

/*
 * Keeps timed motions in a ring of slots and turns the running ones into a scale, shift and alpha
 * for an object. look walks from the object up to its root, so a panel's motion carries everything
 * inside it. Time comes in as now; a finished entry is simply ignored until its slot is reused.
 */
#include "engine/motion.h"

#include <algorithm>
#include <cmath>

namespace hd {

namespace {
float easeOut(float p) {
  const float q = 1 - p;
  return 1 - q * q * q;
}
}  // namespace

double Motion::duration(MotionKind k) {
  switch (k) {
    case MotionKind::Open:
    case MotionKind::Close:
      return kPanelSeconds;
    case MotionKind::Release:
      return kPressSeconds;
    case MotionKind::Pop:
      return kPopSeconds;
  }
  return 0;
}

void Motion::add(GameObject& o, MotionKind kind, double now) {
  // A panel opened again while closing starts its own motion: the older one goes.
  for (MotionEntry& e : entries_)
    if (e.object.get() == &o && e.kind != MotionKind::Pop && kind != MotionKind::Pop) e.object.reset();
  // The slot at next_ is overwritten even if its motion still runs, so the oldest slot gives way
  // first.
  entries_[next_] = MotionEntry{ObjectRef(o), now, kind};
  next_ = (next_ + 1) % entries_.size();
}

bool Motion::idle(double now) const {
  for (const MotionEntry& e : entries_)
    if (e.object.get() && now - e.start < duration(e.kind)) return false;
  return true;
}

const MotionEntry* Motion::running(const GameObject& o, double now) const {
  const MotionEntry* best = nullptr;
  for (const MotionEntry& e : entries_) {
    // Whatever passes has 0 <= now - start < duration, so look can divide by the duration without
    // meeting zero.
    if (e.object.get() != &o || now - e.start >= duration(e.kind) || now < e.start) continue;
    if (!best || e.start >= best->start) best = &e;
  }
  return best;
}

Look Motion::look(const GameObject& o, double now, const GameObject* held1, const GameObject* held2) const {
  Look out;
  out.shown = o.activeInHierarchy() && !o.destroyed();
  bool selfShown = !o.destroyed();  // every object from `o` up to here shows itself
  for (const GameObject* a = &o; a; a = a->parent()) {
    float s = 1;
    const MotionEntry* e = running(*a, now);
    if (e) {
      const float p = std::clamp(static_cast<float>((now - e->start) / duration(e->kind)), 0.0f, 1.0f);
      switch (e->kind) {
        case MotionKind::Open: {
          const float k = easeOut(p);
          s = kPanelFromScale + (1 - kPanelFromScale) * k;
          out.alpha *= k;
          break;
        }
        case MotionKind::Close: {
          // Still drawn while it fades, if all between it and `o` would show.
          const float k = 1 - p * p;
          const bool parentShown = !a->parent() || a->parent()->activeInHierarchy();
          // For an active button in a panel just switched off, the button is hidden only through
          // the panel, so it stays drawn during the fade. A button that is itself off stays
          // hidden.
          if (!out.shown && selfShown && !a->activeSelf() && parentShown) out.shown = true;
          s = kPanelFromScale + (1 - kPanelFromScale) * k;
          out.alpha *= k;
          break;
        }
        case MotionKind::Release:
          s = kHeldScale + (1 - kHeldScale) * easeOut(p);
          break;
        case MotionKind::Pop:
          // Half a sine wave: 1 at the start, 1.3 at p = 0.5, back to 1 at the end.
          s = 1 + 0.3f * std::sin(3.14159265f * p);
          break;
      }
    }
    if (a == held1 || a == held2) s *= kHeldScale;
    if (s != 1) {
      // Scaled about the object's centre, outside whatever was applied below it.
      const Vec2 c = a->worldPos();
      // A point p lands at p * scale + shift. With s = 0.5 and a centre at 100, shift goes from 0
      // to 50, so 120 lands at 110 and the centre stays at 100.
      out.shift = out.shift * s + c * (1 - s);
      out.scale *= s;
    }
    // Updated after the Close test, which needs the state of the objects below this one, not its
    // own.
    selfShown = selfShown && a->activeSelf();
  }
  return out;
}

}  // namespace hd

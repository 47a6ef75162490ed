/*
 * Finds controller classes, their fields and operations by linear name search, and passes a
 * controller's coroutine calls on to its engine's scheduler.
 */
#include "engine/controller.h"

#include "engine/engine.h"

namespace hd {

Controller::~Controller() = default;

const FieldInfo* ClassInfo::field(std::string_view n) const {
  // With duplicate names the first one registered wins.
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

RoutineId Controller::StartCoroutine(Routine r) {
  // A hidden or destroyed controller cannot run routines.
  if (!engine_ || destroyed_ || !object_ || !object_->activeInHierarchy()) return 0;
  return engine_->scheduler().start(this, std::move(r));
}

void Controller::StopCoroutine(RoutineId id) {
  // Id 0 is what a refused StartCoroutine returns, so it is ignored here.
  if (engine_ && id) engine_->scheduler().stop(id);
}

void Controller::StopAllCoroutines() {
  if (engine_) engine_->scheduler().stopAll(this);
}

void Registry::add(const ClassInfo& info) {
  for (auto* c : classes_)
    if (c->name == info.name) return;
  // Only the address is kept, so `info` must outlive the registry; the static in classInfoOf does.
  classes_.push_back(&info);
}

const ClassInfo* Registry::find(std::string_view name) const {
  for (auto* c : classes_)
    if (c->name == name) return c;
  return nullptr;
}

RoutineFrames* routineFramesOf(const Controller& c) {
  // Null until setupController has given the controller its engine.
  return c.engine_ ? c.engine_->scheduler().frames_.get() : nullptr;
}

}  // namespace hd

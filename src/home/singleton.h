#pragma once
// The generic single-instance base: one live instance per type, found or
// created on demand, optionally kept across scene loads.
#include "engine/engine.h"
#include "state/world.h"

namespace hd {

// T provides `static Ref<Controller>& InstanceSlot(World&)` (its class-level
// instance field) and the usual kClassName / Describe.
template <class T>
class Singleton : public ControllerOf<T> {
 public:
  bool dontDestroy = false;

  static T* Instance(Engine& e) {
    Ref<Controller>& slot = T::InstanceSlot(e.world());
    if (Controller* c = slot.get()) return static_cast<T*>(c);
    T* found = e.template findObjectOfType<T>();
    if (!found) {
      GameObject& o = e.createObject(T::kClassName);
      found = static_cast<T*>(e.addController(o, T::kClassName));
    }
    slot = Ref<Controller>(found);
    return found;
  }

  void Awake() override {
    Ref<Controller>& slot = T::InstanceSlot(this->world());
    if (Controller* c = slot.get(); c && c != this) {
      this->engine().destroy(&this->gameObject());
      return;
    }
    slot = Ref<Controller>(this);
    if (dontDestroy) this->engine().dontDestroyOnLoad(this->gameObject());
  }
};

}  // namespace hd

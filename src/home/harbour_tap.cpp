/*
 * Turns a touch or click on a harbour object into calls on the hub controller. Start looks up the
 * configured operations, and Update tests the object under the pointer while the shared clickReady
 * flag is set. A matching tag runs the operations in order and clears the flag, so the hub must
 * set it again before the next tap counts.
 */
#include "home/harbour_tap.h"

#include <string>

#include "engine/engine.h"
#include "home/home_controller.h"
#include "state/world.h"

namespace hd {

void HarbourTapBase::Start() {
  collider = gameObject().collider ? &gameObject() : nullptr;
  if (!home) home = engine().findObjectOfType<HomeController>();
  const ClassInfo& info = classInfoOf<HomeController>();
  // An unused opener is a null name and stays a null op, which respond skips; FishCage fills both
  // slots, CookOpen before FishCagePage.
  for (std::size_t i = 0; i < ops_.size(); ++i) ops_[i] = config_.openers[i] ? info.op(config_.openers[i]) : nullptr;
}

bool HarbourTapBase::hits(GameObject* hit) const { return hit && hit->tag == config_.tag; }

void HarbourTapBase::respond() {
  World& w = world();
  if (home)
    for (const OpInfo* op : ops_)
      if (op) op->call(*home);
  // Cleared after the openers, so it overrides whatever they left in the flag.
  w.HomeController.clickReady = false;
  if (config_.catAwake) w.events.emit(GameEvent::Cat);  // the cat's own spot
  w.log.debug("---> Hit: ");
}

void HarbourTapBase::Update() {
  World& w = world();
  // The gate is shut while anything is open, even before the hub's next refresh.
  if (w.HomeController.clickReady && !engine().modalOpen()) {
    Engine& e = engine();
    const Input& in = e.input();
    if (in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began) {
      if (hits(e.raycast(e.screenToWorld(in.GetTouch(0).position)))) respond();
    }
    if (in.GetMouseButtonDown(0)) {
      if (GameObject* hit = e.raycast(e.screenToWorld(in.mousePosition()))) {
        w.log.debug(hit->name);
        if (hits(hit)) respond();
      }
    }
  }
  // Outside the gate test, so the cat follows the festival even while taps are ignored.
  if (config_.catAwake) catAwake_.set(&gameObject(), w.HomeController.StartFestivalGovernor == 1);
}

void registerHarbourTaps(Registry& r) {
  r.add<GradenerClick>();
  r.add<DeliveryClick>();
  r.add<EventReward>();
  r.add<ExchangeClick>();
  r.add<FarmBase>();
  r.add<FishCage>();
  r.add<KitchenBase>();
  r.add<KitchenClick>();
  r.add<LoteryClick>();
  r.add<PlayerInfo>();
  r.add<StartEngineClick>();
  r.add<DivingClick>();
  r.add<FestivalTentClick>();
}

}  // namespace hd

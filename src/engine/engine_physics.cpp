// Trigger contacts and the pointer's ray.
#include <algorithm>

#include "engine/engine.h"
#include "engine/engine_detail.h"

namespace hd {

namespace {
using engine_detail::usable;

ColliderBox colliderBox(const GameObject& o) {
  const Vec2 c = o.worldPos() + o.collider->offset;
  const Vec2 h = o.collider->size * 0.5f;
  return {c.x - h.x, c.y - h.y, c.x + h.x, c.y + h.y, o.collider->isTrigger};
}

bool colliderLive(const GameObject* o) {
  return o->activeInHierarchy() && !o->destroyed() && o->collider && o->collider->enabled && o->collider->size.x > 0 &&
         o->collider->size.y > 0;
}
}  // namespace

void Engine::physicsStep() {
  contactsScratch_.clear();
  auto& live = liveScratch_;
  auto& boxes = boxScratch_;
  // Room for every collider, kept between steps: a steady step writes in place.
  const std::size_t most = (scene_ ? scene_->colliders().size() : 0) + persistent_->colliders().size();
  if (live.size() < most) {
    live.resize(most);
    boxes.resize(most);
    // The contact lists trade places every step: both get room for as many
    // contacts as a busy step makes (each collider touching a few others).
    const std::size_t pairs = std::min(most * (most - 1) / 2, 8 * most);
    contacts_.reserve(pairs);
    contactsScratch_.reserve(pairs);
  }
  std::size_t n = 0;
  auto gather = [&](const Scene& s) {
    for (GameObject* o : s.colliders())
      if (colliderLive(o)) {
        live[n] = o;
        boxes[n] = colliderBox(*o);
        ++n;
      }
  };
  if (scene_) gather(*scene_);
  gather(*persistent_);
  for (std::size_t i = 0; i < n; ++i) {
    const ColliderBox& a = boxes[i];
    for (std::size_t j = i + 1; j < n; ++j) {
      const ColliderBox& b = boxes[j];
      if (!a.trigger && !b.trigger) continue;
      if (a.l <= b.r && b.l <= a.r && a.t <= b.b && b.t <= a.b) {
        GameObject* x = live[i];
        GameObject* y = live[j];
        if (y < x) std::swap(x, y);
        contactsScratch_.emplace_back(x, y);
      }
    }
  }
  std::sort(contactsScratch_.begin(), contactsScratch_.end());
  auto notify = [&](GameObject* a, GameObject* b, bool enter) {
    for (std::size_t k = 0; k < a->controllers_.size(); ++k) {
      Controller* c = a->controllers_[k].get();
      if (!c->started_ || !usable(c)) continue;
      if (enter)
        c->OnTriggerEnter2D(*b);
      else
        c->OnTriggerExit2D(*b);
    }
  };
  // Ends first, then beginnings, each in a stable order.
  std::size_t i = 0, j = 0;
  auto& old = contacts_;
  auto& now = contactsScratch_;
  std::swap(old, now);  // contacts_ now holds the new set; `now` holds the old one
  auto& prev = now;
  auto& cur = contacts_;
  while (i < prev.size() || j < cur.size()) {
    if (j >= cur.size() || (i < prev.size() && prev[i] < cur[j])) {
      auto [a, b] = prev[i++];
      if (!a->destroyed() && !b->destroyed()) {
        notify(a, b, false);
        notify(b, a, false);
      }
    } else if (i >= prev.size() || cur[j] < prev[i]) {
      auto [a, b] = cur[j++];
      notify(a, b, true);
      notify(b, a, true);
    } else {
      ++i;
      ++j;
    }
  }
}

GameObject* Engine::raycast(Vec2 p) const {
  // The top-most collider in screen order. Like a physics ray it ignores the
  // screen's panels: what may react to it is the caller's gate.
  GameObject* best = nullptr;
  auto search = [&](const Scene& s) {
    for (GameObject* o : s.colliders()) {
      if (!colliderLive(o) || (best && o->screenIndex_ < best->screenIndex_)) continue;
      const ColliderBox b = colliderBox(*o);
      if (p.x >= b.l && p.x <= b.r && p.y >= b.t && p.y <= b.b) best = o;
    }
  };
  screen();  // screen indices up to date
  if (scene_) search(*scene_);
  search(*persistent_);
  return best;
}

}  // namespace hd

// Keys and controller buttons: the scene's main action, the focus ring over
// the buttons of the top-most screen, closing the top panel; and the panel
// and counter motions that hang off the same screen changes.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace hd {

namespace {

// A panel: given that role, or a group whose backdrop takes the pointer.
bool isPanel(const GameObject& o) {
  return !o.children().empty() && (o.role == Role::Panel || (o.image && o.image->raycastTarget));
}

GameObject* closeButtonIn(const GameObject& panel) {
  for (auto& c : panel.children()) {
    GameObject& o = *c;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    if (o.button && o.button->interactable && o.role == Role::Close) return &o;
    // A panel nested inside is closed on its own turn, not through its parent.
    if (isPanel(o)) continue;
    if (GameObject* b = closeButtonIn(o)) return b;
  }
  return nullptr;
}

// Panels and popups scale and fade in and out; other objects just show.
bool movesWhenToggled(const GameObject& o) {
  if (o.modal) return true;
  if (o.layer && (*o.layer == Layer::Panel || *o.layer == Layer::Popup)) return true;
  return !o.children().empty() && o.role == Role::Panel;
}

constexpr float kPi = 3.14159265f;

// Where a figure is tapped: the middle of its collider.
Vec2 figurePoint(const GameObject& o) { return o.worldPos() + o.collider->offset; }

}  // namespace

void Engine::keyDown(Key k) { pendingInput_.push_back({PendingInput::KeyDown, {}, k}); }
void Engine::keyUp(Key k) { pendingInput_.push_back({PendingInput::KeyUp, {}, k}); }

GameObject* Engine::closeButton() const {
  // The top-most open modal is what the player sees on top; only it takes input.
  if (GameObject* m = topModal()) return closeButtonIn(*m);
  for (const Scene* s : {static_cast<const Scene*>(persistent_.get()), static_cast<const Scene*>(scene_.get())}) {
    if (!s) continue;
    const auto& objs = s->objects();
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
      GameObject& o = **it;
      if (!o.activeInHierarchy() || o.destroyed() || !isPanel(o)) continue;
      if (GameObject* b = closeButtonIn(o)) return b;
    }
  }
  return nullptr;
}

GameObject* Engine::mainAction() const {
  if (!scene_) return nullptr;
  screen();  // screen indices up to date
  for (const std::string& n : scene_->mainAction) {
    GameObject* o = scene_->find(n);
    if (o && o->activeInHierarchy() && !o->destroyed() && o->button && o->button->interactable && reachable(*o))
      return o;
  }
  // A dialog with a single button on top (Hello, Next, OK): that button.
  if (const GameObject* m = topModal()) {
    GameObject* only = nullptr;
    std::vector<const GameObject*> stack{m};
    while (!stack.empty()) {
      const GameObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      if (focusable(*o)) {
        if (only) return nullptr;
        only = const_cast<GameObject*>(o);
      }
      for (auto& c : o->children()) stack.push_back(c.get());
    }
    return only;
  }
  return nullptr;
}

bool Engine::focusable(const GameObject& o) const {
  if (o.role == Role::Figure && !o.button) {
    if (!o.activeInHierarchy() || o.destroyed() || !o.collider || !o.collider->enabled || o.tag.empty()) return false;
    if (o.collider->size.x <= 0 || o.collider->size.y <= 0 || modalOpen()) return false;
    const Vec2 c = figurePoint(o);
    if (c.x < 0 || c.y < 0 || c.x > 1280 || c.y > 720) return false;
    // Tapped there, the figure itself answers, and no button above takes it.
    return raycast(c) == &o && !pointerTarget(c);
  }
  if (!o.button || !o.button->interactable || !o.activeInHierarchy() || o.destroyed()) return false;
  // An invisible catch-all (tap anywhere to skip) is no place for the ring.
  if (o.size.x <= 0 || o.size.y <= 0 || (!o.image && !o.label)) return false;
  const Vec2 c = o.worldPos();
  if (c.x < 0 || c.y < 0 || c.x > 1280 || c.y > 720) return false;
  // The buttons a tap could reach: nothing above takes the press at its centre.
  return reachable(o) && pointerTarget(c) == &o;
}

std::vector<GameObject*> Engine::focusCandidates() const {
  std::vector<GameObject*> out;
  for (GameObject* o : screen().list)
    if (focusable(*o)) out.push_back(o);
  // Menu columns (three or more buttons of one parent, one above the other)
  // are read whole, top to bottom: those on the left half before the rest,
  // those on the right half after it.
  std::vector<std::vector<GameObject*>> columns;
  for (GameObject* o : out) {
    if (!o->parent()) continue;
    bool placed = false;
    for (auto& col : columns)
      if (col.front()->parent() == o->parent() && std::fabs(col.front()->worldPos().x - o->worldPos().x) < 1) {
        col.push_back(o);
        placed = true;
        break;
      }
    if (!placed) columns.push_back({o});
  }
  std::erase_if(columns, [](const std::vector<GameObject*>& c) { return c.size() < 3; });
  std::vector<GameObject*> before, after;
  std::sort(columns.begin(), columns.end(),
            [](const auto& a, const auto& b) { return a.front()->worldPos().x < b.front()->worldPos().x; });
  for (auto& col : columns) {
    std::stable_sort(col.begin(), col.end(),
                     [](const GameObject* a, const GameObject* b) { return a->worldPos().y < b->worldPos().y; });
    auto& to = col.front()->worldPos().x < 640 ? before : after;
    to.insert(to.end(), col.begin(), col.end());
    std::erase_if(out, [&](const GameObject* o) { return std::find(col.begin(), col.end(), o) != col.end(); });
  }
  // Reading order: rows from the top (centres closer than half a button
  // height share a row), left to right inside a row.
  std::stable_sort(out.begin(), out.end(),
                   [](const GameObject* a, const GameObject* b) { return a->worldPos().y < b->worldPos().y; });
  std::size_t rowStart = 0;
  for (std::size_t i = 1; i <= out.size(); ++i) {
    const bool newRow = i == out.size() || out[i]->worldPos().y - out[rowStart]->worldPos().y >
                                               std::min(out[i]->size.y, out[rowStart]->size.y) / 2;
    if (!newRow) continue;
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(rowStart), out.begin() + static_cast<std::ptrdiff_t>(i),
                     [](const GameObject* a, const GameObject* b) { return a->worldPos().x < b->worldPos().x; });
    rowStart = i;
  }
  before.insert(before.end(), out.begin(), out.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

GameObject* Engine::focusTarget() const {
  if (!focusShown_) return nullptr;
  GameObject* o = focus_.get();
  return o && focusable(*o) ? o : nullptr;
}

void Engine::settleFocus() {
  // The step the player was on went and a new one came (Go fishing gave way
  // to the grounds): the ring goes to the scene's new main action. A closing
  // screen instead gives the ring back to what it covered.
  GameObject* main = nullptr;
  if (scene_)
    for (const std::string& n : scene_->mainAction)
      if (GameObject* o = scene_->find(n); o && o->button && o->button->interactable && focusable(*o)) {
        main = o;
        break;
      }
  if (GameObject* was = focusMain_.get(); main != was) {
    focusMain_ = main;
    if (was && !was->activeInHierarchy() && main && focusHistory_.empty()) {
      focus_ = main;
      return;
    }
  }
  GameObject* cur = focus_.get();
  if (cur && focusable(*cur)) return;
  // Back to the button the ring was on before a screen opened above it.
  while (!focusHistory_.empty()) {
    GameObject* back = focusHistory_.back().get();
    focusHistory_.pop_back();
    if (back && focusable(*back)) {
      focus_ = back;
      return;
    }
  }
  // Covered, not gone: remembered for when the screen above closes.
  if (cur && cur->activeInHierarchy() && !cur->destroyed() && focusHistory_.size() < 8) focusHistory_.push_back(cur);
  GameObject* start = mainAction();
  if (!start || !focusable(*start)) {
    // Inside the panel on top first, not on the bar it keeps usable.
    const auto all = focusCandidates();
    const GameObject* m = topModal();
    start = all.empty() ? nullptr : all.front();
    for (GameObject* o : all) {
      bool inside = false;
      for (const GameObject* a = o; a && !inside; a = a->parent()) inside = a == m;
      if (inside) {
        start = o;
        break;
      }
    }
  }
  focus_ = start;
  if (!start) focusShown_ = false;  // nothing to visit: the next key looks again
}

void Engine::moveFocus(Key k) {
  if (!focusShown_ || !focusTarget()) {
    // The first key shows the ring where it starts; it moves from the next.
    focusShown_ = true;
    focus_.reset();
    settleFocus();
    return;
  }
  GameObject* cur = focus_.get();
  const auto all = focusCandidates();
  if (all.empty()) return;
  if (k == Key::Next || k == Key::Previous) {
    auto it = std::find(all.begin(), all.end(), cur);
    std::size_t i = it == all.end() ? 0 : static_cast<std::size_t>(it - all.begin());
    i = k == Key::Next ? (i + 1) % all.size() : (i + all.size() - 1) % all.size();
    focus_ = all[i];
    return;
  }
  // The nearest button that way, off-axis distance counting double; none: stay.
  const Vec2 dir = k == Key::Left    ? Vec2{-1, 0}
                   : k == Key::Right ? Vec2{1, 0}
                   : k == Key::Up    ? Vec2{0, -1}
                                     : Vec2{0, 1};
  const Vec2 from = cur->worldPos();
  GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* o : all) {
    if (o == cur) continue;
    const Vec2 d = o->worldPos() - from;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 0.5f) continue;
    const float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // Within a cone of about 60 degrees either side.
    if (across > along * std::tan(kPi / 3)) continue;
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = o;
      bestScore = score;
    }
  }
  if (best) focus_ = best;
}

void Engine::applyKey(Key k, bool down) {
  switch (k) {
    case Key::Main:
    case Key::Accept: {
      if (!down) {
        if (keyHeldBy_ != k) return;
        GameObject* held = keyHeld_.get();
        keyHeld_.reset();
        if (held && !held->button) {  // a figure: the tap lets go
          input_.mouseUp_ = true;
          input_.mouseHeld_ = false;
          return;
        }
        if (held && !held->destroyed())
          pointerUpOn(*held,
                      held->activeInHierarchy() && held->button && held->button->interactable && reachable(*held));
        return;
      }
      if (keyHeld_.get()) return;  // one held button at a time
      GameObject* t = k == Key::Accept ? focusTarget() : nullptr;
      if (!t) t = mainAction();
      if (!t && k == Key::Main) t = focusTarget();
      if (!t) return;
      keyHeld_ = t;
      keyHeldBy_ = k;
      if (!t->button) {  // a figure: tapped at its collider, as a finger would
        input_.mouseDown_ = input_.mouseHeld_ = true;
        input_.mousePos_ = figurePoint(*t);
        return;
      }
      pointerDownOn(*t);
      return;
    }
    case Key::Back:
      if (!down) return;
      if (GameObject* b = closeButton()) {
        screen();
        if (reachable(*b)) {
          pointerDownOn(*b);
          if (!b->destroyed()) pointerUpOn(*b, true);
        }
      }
      return;
    default:
      if (down) moveFocus(k);
      return;
  }
}

void Engine::panelMotion(GameObject& obj, bool active) {
  // Panels set up while a scene starts simply are there; so is what a test
  // or tool sets from outside the game's own frames and handlers.
  if (!sceneStarted_ || (!inFrame_ && dispatchDepth_ == 0)) return;
  if (obj.destroyed() || !obj.scene() || !movesWhenToggled(obj)) return;
  if (obj.parent() && !obj.parent()->activeInHierarchy()) return;
  motion_.add(obj, active ? MotionKind::Open : MotionKind::Close, time_.time);
}

void Engine::noteCounters() {
  if (countersEpoch_ != sceneEpoch_) {
    countersEpoch_ = sceneEpoch_;
    counters_.clear();
    for (const std::string& n : scene_->counters)
      if (GameObject* o = scene_->find(n); o && o->label) counters_.push_back({ObjectRef(o), o->label->version});
    return;
  }
  for (Counter& c : counters_) {
    GameObject* o = c.object.get();
    if (!o || !o->label || o->label->version == c.version) continue;
    c.version = o->label->version;
    if (o->activeInHierarchy()) motion_.add(*o, MotionKind::Pop, time_.time);
  }
}

}  // namespace hd

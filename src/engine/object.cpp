/*
 * Turns scene-data words into colours, layers and roles, and does the object work that needs the
 * engine or a walk through the tree. Showing or hiding an object sets its own flag, then
 * recomputes the effective state down its subtree, inside the engine's dispatch when there is one;
 * tab pages go through the same path. A label's catalogue text is stamped with the language
 * generation, so a repeated call can stop early.
 */
#include "engine/object.h"

#include <cstring>

#include "engine/controller.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace hd {

std::optional<Color> parseColor(std::string_view t) {
  if (t.size() != 7 && t.size() != 9) return std::nullopt;
  if (t[0] != '#') return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t v[4] = {0, 0, 0, 255};
  // Each round reads one pair of hex digits into channel k. "#ff8000" has 7 characters, so (7 - 1)
  // / 2 = 3 pairs give 255, 128 and 0, and alpha keeps its preset 255. The odd lengths accepted
  // above keep t[i + 1] in range.
  for (std::size_t i = 1, k = 0; i + 1 < t.size() + 1 && k < (t.size() - 1) / 2; i += 2, ++k) {
    int hi = hex(t[i]), lo = hex(t[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[k] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color{v[0], v[1], v[2], v[3]};
}

namespace {
// Must stay in the order of the Layer values: parseLayer turns an index into a Layer and layerName
// goes the other way.
constexpr std::string_view kLayerNames[kLayerCount] = {"world", "hud", "panel", "popup", "overlay", "system"};
}

std::optional<Layer> parseLayer(std::string_view name) {
  for (int i = 0; i < kLayerCount; ++i)
    if (kLayerNames[i] == name) return static_cast<Layer>(i);
  return std::nullopt;
}

std::string_view layerName(Layer l) { return kLayerNames[static_cast<int>(l)]; }

std::optional<Role> parseRole(std::string_view name) {
  constexpr std::pair<std::string_view, Role> kRoles[] = {
      {"panel", Role::Panel}, {"popup", Role::Popup}, {"close", Role::Close}, {"figure", Role::Figure}};
  for (auto [n, r] : kRoles)
    if (n == name) return r;
  return std::nullopt;
}

Animator::Flag* Animator::search(std::string_view name) const {
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    if (!sameText(flags_[i].name, name)) continue;
    // Links the flag found before to this one, so when the same names come round in the same order
    // find() guesses right and skips this scan.
    if (last_ < flags_.size()) flags_[last_].follows = i;
    last_ = i;
    return &flags_[i];
  }
  return nullptr;
}

// The size is read before the push, so the third flag, at index 2, first guesses 3, the next one
// to be added. That may lie past the end, which find() checks.
void Animator::add(std::string_view name, bool v) { flags_.push_back(Flag{std::string(name), v, flags_.size() + 1}); }

void Animator::SetTrigger(std::string_view name) {
  for (auto& e : triggers_)
    if (sameText(e.first, name)) {
      ++e.second;
      return;
    }
  triggers_.emplace_back(std::string(name), 1);
}

int Animator::triggerCount(std::string_view name) const {
  for (const auto& e : triggers_)
    if (e.first == name) return e.second;
  return 0;
}

Controller* Listener::target() const { return target_.get(); }

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
  if (slots_) slots_->release(*slot_);
}

void GameObject::changeActive(bool active) {
  activeSelf_ = active;
  // A root has no parent to ask: being in a scene counts as an active one.
  const bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
  const bool was = activeInHierarchy_;
  // Controllers woken or hidden here may destroy objects of this subtree:
  // that waits until the whole subtree is refreshed.
  if (scene_ && scene_->engine) {
    Engine* engine = scene_->engine;
    engine->panelMotion(*this, active);  // first: the dispatch may end with this object gone
    // Told inside the dispatch: the object may be gone once it returns.
    engine->dispatch([&] {
      refreshActive(parentActive);
      // Hiding an object under an already hidden parent changes only its own flag, so nothing is
      // told here.
      if (was != activeInHierarchy_) engine->objectToggled(*this, activeInHierarchy_);
    });
  } else {
    refreshActive(parentActive);
  }
}

void GameObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !destroyed_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (scene_ && scene_->engine) scene_->engine->objectActivated(*this, now);
  }
  for (auto& c : children_) c->refreshActive(activeInHierarchy_);
}

GameObject* GameObject::child(std::string_view n) const {
  for (auto& c : children_)
    if (c->name == n) return c.get();
  return nullptr;
}

Vec2 GameObject::worldPos() const {
  Vec2 p = localPos;
  // Only positions add up; an ancestor's rotation does not move its children.
  for (const GameObject* o = parent_; o; o = o->parent_) p = p + o->localPos;
  return p;
}

void GameObject::setWorldPos(Vec2 p) { localPos = parent_ ? p - parent_->worldPos() : p; }

Controller* GameObject::controller(std::string_view className) const {
  for (auto& c : controllers_)
    if (c->className() == className) return c.get();
  return nullptr;
}

Listener Listener::operation(Controller* target, const OpInfo* op) {
  Listener l;
  l.target_ = target;
  l.op_ = op;
  return l;
}

void Listener::operator()() const {
  if (op_) {
    // A wired target that is gone makes the call do nothing; it does not fall through to fn_.
    if (Controller* c = target_.get()) op_->call(*c);
  } else if (fn_) {
    fn_();
  }
}

namespace {
// Every page of `page`'s group, `page` too, in tree order.
template <class F>
void forTabGroup(GameObject& page, F f) {
  GameObject* top = &page;
  while (top->parent()) top = top->parent();
  const std::string& group = page.tabs;
  const auto walk = [&](auto& self, GameObject& o) -> void {
    if (o.tabs == group) f(o);
    for (const auto& c : o.children()) self(self, *c);
  };
  walk(walk, *top);
}
}  // namespace

void ShowTab(GameObject* page) {
  if (!page) return;
  page->SetActive(true);
  if (page->tabs.empty()) return;
  forTabGroup(*page, [page](GameObject& o) {
    if (&o != page) o.SetActive(false);
  });
}

void HideTabs(GameObject* page) {
  if (!page) return;
  if (page->tabs.empty()) {
    page->SetActive(false);
    return;
  }
  forTabGroup(*page, [](GameObject& o) { o.SetActive(false); });
}

void SetText(GameObject* o, std::string_view text) {
  if (o && o->label) o->label->setText(text);
}

void SetTextId(GameObject* o, std::string_view id, TextArgs args) {
  if (!o || !o->label) return;
  Label& l = *o->label;
  Engine* e = o->scene() ? o->scene()->engine : nullptr;
  if (!e) {
    // With no engine there is no catalogue, so the id itself is shown and textId is not set.
    l.put(id);
    return;
  }
  Catalogue& texts = e->texts();
  // Most calls write what the label already shows.
  if (l.textGeneration == texts.generation() && l.textId == id && l.textArgs == args) return;
  l.textId.assign(id);
  l.textArgs = std::move(args);
  l.textGeneration = texts.generation();
  // The resolved view lives in the catalogue's buffer only until its next call, so put() copies it
  // at once.
  l.put(texts.resolve(l.textId, l.textArgs));
}

void SetInteractable(GameObject* o, bool v) {
  if (o && o->button) o->button->interactable = v;
}

}  // namespace hd

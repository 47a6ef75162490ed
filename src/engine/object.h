#pragma once
// Scene objects: a named tree of objects with a position, a rotation, a tag
// and optional parts (label, slider, image, button, animator, collider).
// Screen and world space are the same here: reference pixels (1280 x 720),
// origin top-left, y pointing down. A position is the centre of the object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/text_arg.h"
#include "engine/text_cut.h"

namespace hd {

class Controller;
class GameObject;
struct OpInfo;
class Scene;
class Engine;

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Color {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Color, Color) = default;
};

// Parses "#rrggbb" or "#rrggbbaa"; nullopt when malformed.
std::optional<Color> parseColor(std::string_view text);

// Equal texts, compared inline: names of a few bytes are read as two
// overlapping words from each end, which covers every byte, instead of a
// library call per comparison.
inline bool sameText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  if (n >= 8 && n <= 16) {
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, p, 8);
    std::memcpy(&b0, q, 8);
    std::memcpy(&a1, p + n - 8, 8);
    std::memcpy(&b1, q + n - 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n >= 4 && n < 8) {
    std::uint32_t a0, a1, b0, b1;
    std::memcpy(&a0, p, 4);
    std::memcpy(&b0, q, 4);
    std::memcpy(&a1, p + n - 4, 4);
    std::memcpy(&b1, q + n - 4, 4);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }
  if (n < 4) {
    for (std::size_t i = 0; i < n; ++i)
      if (p[i] != q[i]) return false;
    return true;
  }
  return std::memcmp(p, q, n) == 0;
}

// A label's text, with room for a longer one in every copy (a scene plays
// a copy of the one first read; a spawned object is a copy of its
// template) and whenever it grows: a read-out shown for the first time in
// a steady frame, or whose number gains a digit or a sign, keeps its memory.
class LabelText {
 public:
  static constexpr std::size_t kRoom = 64;
  LabelText() = default;
  LabelText(const LabelText& o) {
    s_.reserve(std::max(kRoom, o.s_.size()));
    s_ = o.s_;
  }
  LabelText& operator=(const LabelText& o) {
    assign(o.s_);
    return *this;
  }
  LabelText(LabelText&&) noexcept = default;
  LabelText& operator=(LabelText&&) noexcept = default;
  ~LabelText() = default;
  void assign(std::string_view t) {
    if (t.size() > s_.capacity()) s_.reserve(t.size() + t.size() / 2 + 16);
    s_.assign(t.data(), t.size());
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

struct Label {
  // Changing the text through setText bumps `version`, so the renderer
  // re-renders a label only when it changed.
  // A text longer than kMaxLabelBytes is kept cut, with "…".
  // A plain text: the label no longer follows a catalogue id.
  void setText(std::string_view t) {
    if (!textId.empty()) {
      textId.clear();
      textArgs.clear();
    }
    put(t);
  }
  // The text resolved from `textId` (the id and arguments stay).
  void put(std::string_view t) {
    if (t.size() > kMaxLabelBytes) {
      put(cutText(t, kMaxLabelBytes - 3));
      return;
    }
    if (sameText(t, text_.str())) return;
    text_.assign(t);
    ++version;
  }
  const std::string& text() const { return text_.str(); }
  // The catalogue text shown and what fills it, written again whenever the
  // language changes; empty for a plain text (numbers, names).
  std::string textId;
  TextArgs textArgs;
  std::uint64_t textGeneration = 0;  // the catalogue's language when resolved
  void setColor(Color c) {
    if (c == color) return;
    color = c;
    ++version;
  }
  Color color{20, 20, 20, 255};
  float fontSize = 24;
  int align = 0;       // -1 left, 0 centre, 1 right
  bool debug = false;  // a debug read-out: drawn only with the debug overlay
  // A thing's picture drawn just after the text, one line high (a price's
  // coin, a gain's vegetable): its sprite, tint and corner badge.
  std::string picture;
  std::string pictureBadge;
  Color pictureColor{255, 255, 255, 255};
  std::uint64_t version = 0;

 private:
  LabelText text_;
};

struct Slider {
  float minValue = 0, maxValue = 1;
  float value() const { return value_; }
  // A value outside [min, max] is pulled to the nearest end, never stored.
  void setValue(float v) {
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
    value_ = v;
  }
  bool vertical = false;

 private:
  float value_ = 0;
};

enum class Shape : std::uint8_t { None, Rect, Rounded, Circle };

struct Image {
  // An emoji, or a PNG path under assets/; "EMOJI@#rrggbb" repaints the
  // picture in that colour (shading kept).
  std::string sprite;
  Color color{255, 255, 255, 255};
  std::string badge;  // a small second picture drawn in the lower right corner
  Shape shape = Shape::None;
  float fill = 1;  // fill fraction 0..1 (bars)
  bool fillVertical = false;
  bool raycastTarget = false;  // blocks pointer hits to buttons underneath
};

// A button listener: an operation on a controller (scene wiring; a copy of
// the object calls the copied controller) or any function.
class Listener {
 public:
  Listener() = default;
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, Listener> && std::is_invocable_v<F&>) Listener(F f)
      : fn_(std::move(f)) {}  // NOLINT(google-explicit-constructor)
  static Listener operation(Controller* target, const OpInfo* op);
  void operator()() const;
  // The wired controller, or null for a plain function (or a gone target).
  Controller* target() const;
  const OpInfo* op() const { return op_; }

 private:
  std::function<void()> fn_;
  Ref<Controller> target_;
  const OpInfo* op_ = nullptr;
};

// The smallest letters a player is asked to read, in 1280 x 720 pixels: on an
// 844 x 390 phone a design pixel is 0.54 screen points, and 22 px comes out
// at the 12 points phones ask of text.
inline constexpr float kMinTextSize = 22;

// A finger wants about 80 x 80 design pixels (44 points on that phone) to hit;
// a smaller picture keeps that much hit area around it. Targets keep
// kTargetGap apart.
inline constexpr Vec2 kMinHit{80, 80};
inline constexpr float kTargetGap = 8;

struct Button {
  bool interactable = true;
  Vec2 hit = kMinHit;  // the least hit area, centred on the object
  std::vector<Listener> onClick;
  std::vector<Listener> onDown;
  std::vector<Listener> onUp;
  std::vector<std::string> wiring;  // "Class.Operation" texts from scene data, for diagnostics
  bool hovered = false;             // pointer over it (drawn highlighted)
  bool pressed = false;
};

struct Animator {
  // Room for a handful of flags and triggers from the start, copies
  // included: the first time a controller sets one (a fight's first bite)
  // allocates nothing.
  Animator() { keepRoom(); }
  Animator(const Animator& o) : flags_(o.flags_), last_(o.last_), triggers_(o.triggers_) { keepRoom(); }
  Animator& operator=(const Animator& o) {
    flags_ = o.flags_;
    last_ = o.last_;
    triggers_ = o.triggers_;
    keepRoom();
    return *this;
  }
  Animator(Animator&&) noexcept = default;
  Animator& operator=(Animator&&) noexcept = default;
  ~Animator() = default;

  // A handful of flags per object, set every frame by some controllers in
  // the same order each frame: the flag that followed the last one found
  // is tried first, then the flat list.
  void SetBool(std::string_view name, bool v) {
    if (Flag* f = find(name))
      f->value = v;
    else
      add(name, v);
  }
  bool GetBool(std::string_view name) const {
    const Flag* f = find(name);
    return f && f->value;
  }
  // A flag looked up once (made, off, when new) and then set or read by its
  // number, for controllers that set the same flags every frame. Numbers
  // stay valid: flags are never removed.
  std::size_t flag(std::string_view name) {
    if (const Flag* f = find(name)) return static_cast<std::size_t>(f - flags_.data());
    add(name, false);
    return flags_.size() - 1;
  }
  void SetFlag(std::size_t flag, bool v) { flags_.at(flag).value = v; }
  bool GetFlag(std::size_t flag) const { return flags_.at(flag).value; }
  void SetTrigger(std::string_view name);
  int triggerCount(std::string_view name) const;
  bool anyOn() const {
    for (const Flag& f : flags_)
      if (f.value) return true;
    return false;
  }

 private:
  struct Flag {
    std::string name;
    bool value = false;
    std::size_t follows = 0;  // the flag looked up after this one last time
  };
  Flag* find(std::string_view name) const {
    if (last_ < flags_.size()) {
      const std::size_t guess = flags_[last_].follows;
      if (guess < flags_.size() && sameText(flags_[guess].name, name)) {
        last_ = guess;
        return &flags_[guess];
      }
    }
    return search(name);
  }
  Flag* search(std::string_view name) const;
  void add(std::string_view name, bool v);
  static constexpr std::size_t kRoom = 8;
  void keepRoom() {
    flags_.reserve(kRoom);
    triggers_.reserve(kRoom);
  }
  mutable std::vector<Flag> flags_;
  mutable std::size_t last_ = 0;
  std::vector<std::pair<std::string, int>> triggers_;  // how often each trigger fired
};

// Screen layers, bottom to top. Objects are drawn and hit-tested layer by
// layer whatever file they come from; inside a layer, in tree order. An object
// without a layer of its own is on its parent's (a root's default: World).
enum class Layer : std::uint8_t { World, Hud, Panel, Popup, Overlay, System };
constexpr int kLayerCount = 6;
std::optional<Layer> parseLayer(std::string_view name);
std::string_view layerName(Layer l);

// What an object is to the engine, given in scene data (never read from its name).
//   panel: a screen of its own: the focus ring stays inside the top-most one,
//          Back presses its close button, it scales and fades as it shows, and
//          its opening and closing are heard;
//   popup: a message whose showing and hiding is heard;
//   close: the button Back presses for the panel it sits in.
// A figure is a world thing tapped through its tagged collider (the harbour's
// people and buildings): the focus ring visits it and Accept taps it.
enum class Role : std::uint8_t { None, Panel, Popup, Close, Figure };
std::optional<Role> parseRole(std::string_view name);

// A shown modal object blocks pointer input to everything drawn beneath it
// and dims it with a full-screen backdrop. The objects named in `live` (with
// their children) stay usable above the backdrop.
struct Modal {
  std::vector<std::string> live;
};

struct Collider2D {
  Vec2 size{0, 0};
  Vec2 offset{0, 0};
  bool isTrigger = true;
  bool enabled = true;
};

// The engine's table of the objects it knows: one slot per object, whose
// generation changes when the object is destroyed or freed, so a reference
// taken earlier finds nothing instead of freed memory.
class ObjectSlots {
 public:
  struct Slot {
    GameObject* object = nullptr;
    std::uint32_t generation = 0;
  };
  // Gives the object a slot (once); the table must outlive the object.
  void enroll(GameObject& o);
  // The object is gone for references (destroyed, freed later).
  static void retire(Slot& s) {
    if (!s.object) return;
    s.object = nullptr;
    ++s.generation;
  }
  void release(Slot& s) {
    retire(s);
    free_.push_back(&s);
  }
  std::size_t size() const { return slots_.size() - free_.size(); }

 private:
  // A deque: slots never move, so a reference keeps its slot's address.
  std::deque<Slot> slots_;
  std::vector<Slot*> free_;
};

// A reference to an object that notices when it is destroyed or its scene
// unloaded: the object's slot and generation, resolved on every use. Use it
// for every object a controller keeps beyond the current call.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(std::nullptr_t) {}                 // NOLINT(google-explicit-constructor)
  ObjectRef(GameObject* o);                    // NOLINT(google-explicit-constructor)
  ObjectRef(GameObject& o) : ObjectRef(&o) {}  // NOLINT(google-explicit-constructor)
  // The object is read from the reference itself, so its load need not
  // wait for the slot's (the generation check is almost always true).
  GameObject* get() const {
    if (__builtin_expect(object_ != nullptr && slot_->generation == generation_, 1)) return object_;
    return nullptr;
  }
  operator GameObject*() const { return get(); }  // NOLINT(google-explicit-constructor)
  GameObject* operator->() const { return get(); }
  void reset() { *this = ObjectRef(); }
  // Names this live object: the cheap pointer test first, so a search over
  // many references reads only the slot of the one that matches.
  bool is(const GameObject* o) const { return o && object_ == o && slot_->generation == generation_; }
  // The same object, even once it is gone (no dereference).
  bool sameAs(const ObjectRef& o) const { return slot_ && slot_ == o.slot_ && generation_ == o.generation_; }

 private:
  GameObject* object_ = nullptr;
  const ObjectSlots::Slot* slot_ = nullptr;
  std::uint32_t generation_ = 0;
};

// A straight line drawn from one object's centre to another's (a fishing
// line), named in scene data; both ends are looked up by name when drawn.
struct LinePart {
  std::string from, to;
  Color color{40, 40, 40, 220};
  float width = 2;
  // Where the ends were found last (the names stay the truth).
  mutable ObjectRef fromRef, toRef;
};

class GameObject {
 public:
  explicit GameObject(std::string objectName);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag;
  Vec2 localPos;
  float rotation = 0;  // degrees about the screen axis
  // Set in scene data; a change at run time needs the scene's structureChanged().
  std::optional<Layer> layer;
  Role role = Role::None;
  // The tab group of a page ("tabs" in scene data): showing one page of a
  // group hides the others (ShowTab), so no code lists a switcher's pages.
  std::string tabs;
  Vec2 size{0, 0};  // rectangle for drawing and pointer hits

  std::optional<Label> label;
  std::optional<Slider> slider;
  std::optional<Image> image;
  std::optional<Button> button;
  std::optional<Animator> animator;
  std::optional<Collider2D> collider;
  std::optional<LinePart> line;
  std::shared_ptr<const Modal> modal;  // shared by copies of the scene

  // The layer the object is drawn on (its own or its parent's), and its place
  // in the engine's screen order; both follow the last structure change.
  Layer screenLayer() const { return screenLayer_; }
  std::uint32_t screenIndex() const { return screenIndex_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Shows or hides the object; hiding stops the routines of every controller
  // below it, showing wakes controllers that never woke.
  void SetActive(bool active) {
    if (activeSelf_ != active) changeActive(active);  // most calls change nothing
  }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* child(std::string_view name) const;
  Scene* scene() const { return scene_; }
  bool destroyed() const { return destroyed_; }

  Vec2 worldPos() const;
  // The rectangle a press lands on: the object's own, grown to its button's
  // least hit area.
  Vec2 hitSize() const {
    if (!button || size.x <= 0 || size.y <= 0) return size;
    return {size.x > button->hit.x ? size.x : button->hit.x, size.y > button->hit.y ? size.y : button->hit.y};
  }
  void setWorldPos(Vec2 p);

  const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
  Controller* controller(std::string_view className) const;
  template <class T>
  T* get() const {
    for (auto& c : controllers_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  // Animator helpers that ignore objects without an animator.
  void SetBool(std::string_view flag, bool v) {
    if (animator) animator->SetBool(flag, v);
  }
  void SetTrigger(std::string_view trigger) {
    if (animator) animator->SetTrigger(trigger);
  }

  // Stable identity within a scene and its copies.
  std::uint64_t id() const { return id_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class SceneReader;
  friend class ObjectRef;
  friend class ObjectSlots;
  void refreshActive(bool parentActive);
  void changeActive(bool active);

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true once placed in a live scene
  bool destroyed_ = false;
  Layer screenLayer_ = Layer::World;
  std::uint32_t screenIndex_ = 0;
  std::uint32_t treeIndex_ = 0;  // place in the scene's tree order, kept with its lists
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::uint64_t id_ = 0;
  ObjectSlots* slots_ = nullptr;  // set once an engine knows the object
  ObjectSlots::Slot* slot_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
};

inline void ObjectSlots::enroll(GameObject& o) {
  if (o.slots_) return;
  Slot* s;
  if (free_.empty()) {
    s = &slots_.emplace_back();
    // Room for every slot to come back: freeing an object allocates nothing.
    if (free_.capacity() < slots_.size()) free_.reserve(2 * slots_.size());
  } else {
    s = free_.back();
    free_.pop_back();
  }
  s->object = &o;
  o.slots_ = this;
  o.slot_ = s;
}

inline ObjectRef::ObjectRef(GameObject* o) {
  if (!o || !o->slot_ || o->destroyed_) return;
  object_ = o;
  slot_ = o->slot_;
  generation_ = slot_->generation;
}

// Objects a controller keeps in a list field.
using ObjectList = std::vector<ObjectRef>;

// An animator flag set every frame by a controller: looked up by name once
// per object, then set by its number (flags are never removed).
class AnimFlag {
 public:
  explicit constexpr AnimFlag(std::string_view name) : name_(name) {}
  void set(GameObject* o, bool v) {
    if (!o || !o->animator) return;
    if (!on_.is(o)) {
      index_ = o->animator->flag(name_);
      on_ = o;
    }
    o->animator->SetFlag(index_, v);
  }

 private:
  std::string_view name_;
  ObjectRef on_;
  std::size_t index_ = 0;
};

// Null-safe show/hide and label helpers; scene data may leave references empty.
inline void SetActive(GameObject* o, bool v) {
  if (o) o->SetActive(v);
}
inline bool IsActive(const GameObject* o) { return o && o->activeInHierarchy(); }
// Shows `page` and hides the other pages of its tab group (the pages of a
// group sit under one top object); a page of no group just shows.
void ShowTab(GameObject* page);
// Hides every page of the tab group `page` belongs to, `page` too.
void HideTabs(GameObject* page);
void SetText(GameObject* o, std::string_view text);
// The catalogue's text `id` in the current language, filled from `args`; the
// label keeps both and follows later changes of language.
void SetTextId(GameObject* o, std::string_view id, TextArgs args = {});
void SetInteractable(GameObject* o, bool v);

}  // namespace hd

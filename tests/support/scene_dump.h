/*
 * Walks the object tree depth first and appends to a single stream. Each object writes its own
 * line, then the parts it has, its controllers with their fields, and its children one level
 * deeper. Nothing is sorted, so a changed order of children, controllers or fields changes the
 * text. References are written as a name and id and never followed, so objects that point at each
 * other cannot make the walk loop.
 */
#pragma once
// A scene as read, written out as text: every object in tree order with all
// of its parts, its controllers' field values and its button wiring. Two
// spellings of the same scene data give the same text.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace hd::testing {

namespace dump_detail {

// %g keeps six significant digits: 0.1f prints as 0.1, and 1234567 as 1.23457e+06, so smaller
// differences do not show in a dump.
inline std::string num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
inline std::string vec(Vec2 v) { return "[" + num(v.x) + "," + num(v.y) + "]"; }
// Two hex digits per channel with alpha last: opaque red gives #ff0000ff.
inline std::string color(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
  return buf;
}
// The id tells apart objects that share a name.
inline std::string ref(const GameObject* o) { return o ? o->name + "#" + std::to_string(o->id()) : "null"; }

// Flags are only readable by name; the scene data names them by number.
inline std::string flags(const Animator& a) {
  std::string out;
  // Only the names "0" to "15" are asked for. With 1 and 3 set the result is " 1 3", leading space
  // included.
  for (int i = 0; i < 16; ++i)
    if (a.GetBool(std::to_string(i))) out += " " + std::to_string(i);
  return out.empty() ? "none" : out;
}

inline std::string field(Controller& c, const FieldInfo& f) {
  // The slot is untyped, so each cast below relies on the field's kind matching the member's real
  // type. A new kind needs its own case, or it prints as "?".
  void* slot = f.addr(c);
  switch (f.kind) {
    case FieldKind::Int:
      return std::to_string(*static_cast<int*>(slot));
    case FieldKind::Float:
      return num(*static_cast<float*>(slot));
    case FieldKind::Bool:
      return *static_cast<bool*>(slot) ? "true" : "false";
    case FieldKind::String:
      return "\"" + *static_cast<std::string*>(slot) + "\"";
    case FieldKind::Object:
      return ref(static_cast<ObjectRef*>(slot)->get());
    case FieldKind::ObjectArray: {
      std::string out = "[";
      // The text is longer than the opening bracket once an element is in, and ref never returns
      // an empty string, so the comma goes before every element but the first.
      for (const ObjectRef& o : *static_cast<ObjectList*>(slot)) out += (out.size() > 1 ? "," : "") + ref(o.get());
      return out + "]";
    }
    case FieldKind::ControllerRef: {
      // Read through the field's own readRef instead of casting the slot, which gives a plain
      // Controller pointer whatever class the field names.
      Controller* t = f.readRef(c);
      return t ? t->className() + "@" + ref(&t->gameObject()) : "null";
    }
  }
  return "?";
}

// Depth sets the indent, two spaces a level, with parts one step further in and controller fields
// two. A part the object lacks writes no line, so adding or removing one shows up as a whole line.
inline void object(std::ostream& out, const GameObject& o, int depth) {
  const std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
  out << pad << ref(&o) << " tag=" << o.tag << " active=" << o.activeSelf() << " pos=" << vec(o.localPos)
      << " size=" << vec(o.size) << " rot=" << num(o.rotation) << "\n";
  if (const auto& l = o.label)
    out << pad << "  label text=\"" << l->text() << "\" color=" << color(l->color) << " size=" << num(l->fontSize)
        << " align=" << l->align << " debug=" << l->debug << "\n";
  if (const auto& s = o.slider)
    out << pad << "  slider min=" << num(s->minValue) << " max=" << num(s->maxValue) << " value=" << num(s->value())
        << " vertical=" << s->vertical << "\n";
  if (const auto& im = o.image)
    out << pad << "  image sprite=\"" << im->sprite << "\" color=" << color(im->color)
        << " shape=" << static_cast<int>(im->shape) << " fill=" << num(im->fill) << " fillVertical=" << im->fillVertical
        << " raycast=" << im->raycastTarget << "\n";
  if (const auto& b = o.button) {
    // Handlers are written only as counts; the wiring entries after them carry the detail.
    out << pad << "  button interactable=" << b->interactable << " click=" << b->onClick.size()
        << " down=" << b->onDown.size() << " up=" << b->onUp.size() << " wiring=";
    for (const auto& w : b->wiring) out << w << ";";
    out << "\n";
  }
  if (const auto& a = o.animator) out << pad << "  animator on=" << flags(*a) << "\n";
  if (const auto& c = o.collider)
    out << pad << "  collider size=" << vec(c->size) << " offset=" << vec(c->offset) << " trigger=" << c->isTrigger
        << " enabled=" << c->enabled << "\n";
  for (const auto& ctl : o.controllers()) {
    out << pad << "  controller " << ctl->className() << " enabled=" << ctl->enabled << "\n";
    for (const FieldInfo& f : ctl->classInfo().fields) out << pad << "    " << f.name << "=" << field(*ctl, f) << "\n";
  }
  for (const auto& child : o.children()) object(out, *child, depth + 1);
}

}  // namespace dump_detail

inline std::string dumpScene(const Scene& scene) {
  std::ostringstream out;
  for (const auto& r : scene.roots()) dump_detail::object(out, *r, 0);
  // Templates come after all the roots, each under its own heading and starting at depth 1, so
  // they cannot be mistaken for live roots.
  for (const auto& t : scene.templates()) {
    out << "template\n";
    dump_detail::object(out, *t, 1);
  }
  return out.str();
}

}  // namespace hd::testing

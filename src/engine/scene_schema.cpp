/*
 * Builds, as one JSON value, a schema that scene files can be held against. Shapes are kept in a
 * table of named definitions and pointed at by $ref, which lets an object hold children of its own
 * kind. Entry names come from the scene_keys sets and are matched with types written out here,
 * while controllers, their fields and their operations come from the registry. The table joins the
 * root at the very end, so a definition may be pointed at before it is filled in.
 */
#include "engine/scene_schema.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene_keys.h"

namespace hd {

using nlohmann::json;

namespace {

// Nothing here checks that the definition exists: `def` must match a key that sceneSchema puts
// into `defs`, or the reference points nowhere.
json defRef(const std::string& def) { return {{"$ref", "#/$defs/" + def}}; }

// Takes the schema by value, so describing a shared constant such as `text` leaves the constant as
// it was. On a $ref the description becomes a sibling key, which the 2020-12 draft allows.
json described(json schema, const char* text) {
  schema["description"] = text;
  return schema;
}

// The properties of exactly the reader's keys: a key without a schema here
// is a key the reader learnt and the schema did not.
json properties(const std::set<std::string>& keys, const std::map<std::string, json>& types) {
  json out = json::object();
  for (const std::string& k : keys) {
    auto it = types.find(k);
    // The check runs one way: a key without a type throws, but a type whose key is missing from
    // the set is dropped without a word. A new entry therefore needs its key in scene_keys.h as
    // well as its type here.
    if (it == types.end()) throw std::logic_error("scene schema: no schema for the entry \"" + k + "\"");
    out[k] = it->second;
  }
  return out;
}

// Refuses any entry not in `props`, so everything the object may hold must be added before this
// call. Required entries are not set here; callers add "required" to the result.
json closed(json props) {
  return {{"type", "object"}, {"properties", std::move(props)}, {"additionalProperties", false}};
}

json fieldSchema(const FieldInfo& f) {
  switch (f.kind) {
    case FieldKind::Int:
      return {{"type", "integer"}};
    case FieldKind::Float:
      return {{"type", "number"}};
    case FieldKind::Bool:
      return {{"type", "boolean"}};
    case FieldKind::String:
      return {{"type", "string"}};
    case FieldKind::Object:
      return defRef("objectName");
    case FieldKind::ObjectArray:
      return defRef("objectNames");
    case FieldKind::ControllerRef:
      // Written out in place rather than shared through $defs, because the description carries the
      // class this one field refers to.
      return {
          {"type", {"string", "null"}},
          {"description", "the name of an object with a " + f.refClass + "; when left out, the scene's " + f.refClass}};
  }
  // Reached by a kind the switch does not name. An empty schema accepts any value, so such a field
  // is still a known name but its value goes unchecked.
  return json::object();
}

}  // namespace

json sceneSchema(const Registry& registry) {
  std::vector<const ClassInfo*> classes = registry.all();
  // Sorted by name so that the printed schema does not depend on the registry's order. The json
  // type keeps object keys sorted by itself, so this order shows in the arrays: the operations,
  // the class names and the controller alternatives.
  std::sort(classes.begin(), classes.end(), [](const ClassInfo* a, const ClassInfo* b) { return a->name < b->name; });

  json defs = json::object();
  // The equal limits make it exactly a pair: [80, 40] passes, [80] and [80, 40, 1] do not.
  defs["vec2"] = {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}};
  // Six or eight hex digits: "#ff8800" and "#ff8800cc" pass, "#f80" does not. The ^ and $ are
  // needed because a schema pattern may otherwise match anywhere inside the text.
  defs["color"] = {{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}};
  defs["objectName"] =
      described({{"type", {"string", "null"}}}, "an object's name; when left out, the object named like the field");
  defs["objectNames"] = described({{"type", "array"}, {"items", {{"type", {"string", "null"}}}}},
                                  "object names; when left out, the objects named field[0], field[1], ...");
  defs["styleNames"] =
      described({{"anyOf", {{{"type", "string"}}, {{"type", "array"}, {"items", {{"type", "string"}}}}}}},
                "styles merged in order under the entry's own keys");

  const json boolean = {{"type", "boolean"}}, number = {{"type", "number"}}, text = {{"type", "string"}};
  defs["label"] =
      closed(properties(scene_keys::kLabel, {{"art", described(text,
                                                               "a thing of the art table: the text is its "
                                                               "name, or \"{name}\" in the text stands for it")},
                                             {"text", described(text,
                                                                "\"@ID\": the catalogue text ID (assets/lang), "
                                                                "in the player's language; texts without "
                                                                "letters (numbers, emoji) are written as they "
                                                                "are; \"@@\" starts a plain text with \"@\"")},
                                             {"color", defRef("color")},
                                             {"size", number},
                                             {"debug", boolean},
                                             {"align", {{"enum", {"left", "center", "right"}}}},
                                             {"picture", described(text,
                                                                   "a thing of the art table whose picture is "
                                                                   "drawn just after the text, one line high")}}));
  defs["slider"] = closed(
      properties(scene_keys::kSlider, {{"min", number}, {"max", number}, {"vertical", boolean}, {"value", number}}));
  defs["image"] =
      closed(properties(scene_keys::kImage, {{"art", described(text,
                                                               "a thing of the art table: its picture, "
                                                               "tint and corner badge")},
                                             {"badge", described(text, "a small second picture in the corner")},
                                             {"sprite", described(text, "an emoji, or a PNG path under assets/")},
                                             {"color", defRef("color")},
                                             {"shape", {{"enum", {"rect", "rounded", "circle", "none"}}}},
                                             {"fill", number},
                                             {"fillVertical", boolean},
                                             {"raycast", boolean}}));
  // Flag names are free, so additionalProperties holds a schema for the values instead of false:
  // {"open": true} passes, {"open": 1} does not.
  defs["animator"] =
      closed(properties(scene_keys::kAnimator, {{"flags", {{"type", "object"}, {"additionalProperties", boolean}}}}));
  defs["collider"] =
      closed(properties(scene_keys::kCollider, {{"size", described(defRef("vec2"), "the object's size when left out")},
                                                {"offset", defRef("vec2")},
                                                {"trigger", boolean}}));

  defs["line"] = closed(properties(scene_keys::kLine, {{"from", described(text, "the object the line starts at")},
                                                       {"to", described(text, "the object the line ends at")},
                                                       {"color", defRef("color")},
                                                       {"width", number}}));
  // Set after closing, on the finished definition: a line with one end missing is refused, while
  // colour and width may be left out.
  defs["line"]["required"] = {"from", "to"};

  // Starts as an array so that it stays one, rather than null, when no class has operations.
  json ops = json::array();
  for (const ClassInfo* c : classes)
    for (const OpInfo& op : c->ops) ops.push_back(c->name + "." + op.name);
  // An entry without a slash must be one of the listed operations. One with a slash is checked for
  // its form alone, since the enum holds no object names: "Door/Shop.Open" passes the pattern
  // whether or not such a class or operation is registered.
  defs["wiring"] = described(
      {{"type", "array"},
       {"items",
        {{"anyOf", {{{"enum", ops}}, {{"type", "string"}, {"pattern", "^[^/]+/[A-Za-z_]\\w*\\.[A-Za-z_]\\w*$"}}}}}}},
      "\"Class.Operation\" on the scene's controller of that class, or \"Object/Class.Operation\"");
  defs["button"] = closed(properties(scene_keys::kButton, {{"interactable", boolean},
                                                           {"hit", described(defRef("vec2"), "the least hit area [w, h], centred on the object (80 x 80 unless given)")},
                                                           {"onClick", defRef("wiring")},
                                                           {"onDown", defRef("wiring")},
                                                           {"onUp", defRef("wiring")}}));

  json names = json::array(), controllers = json::array();
  for (const ClassInfo* c : classes) {
    names.push_back(c->name);
    // Must start as an object: a class without fields would otherwise give null for "properties",
    // which is not a valid schema. As an empty object it means that no field is accepted.
    json fields = json::object();
    for (const FieldInfo& f : c->fields) fields[f.name] = fieldSchema(f);
    // One closed definition per class, so a field name belonging to another class is refused. The
    // constant "class" value ties the fields to their class.
    json one = closed(
        properties(scene_keys::kController,
                   {{"class", {{"const", c->name}}}, {"enabled", boolean}, {"fields", closed(std::move(fields))}}));
    // Without this, an entry that leaves out its class, such as {"enabled": true}, would match the
    // definition of every class. The braces make a one-element array, the form "required" must
    // have.
    one["required"] = {"class"};
    defs["controller." + c->name] = std::move(one);
    controllers.push_back(defRef("controller." + c->name));
  }
  // Added after the loop, when `names` is complete, because the list is copied here. It lets a
  // controller be given as a bare class name instead of an object.
  controllers.push_back({{"enum", names}});
  defs["controller"] = described({{"anyOf", controllers}}, "a class name, or the class with field values");

  // Types for the keys in kObject, used for both objects and styles. "children" points at the
  // "object" definition, which is made further down from this very table; the reference is what
  // makes the nesting possible.
  const std::map<std::string, json> objectTypes = {
      {"name", text},
      {"tag", text},
      {"active", boolean},
      {"pos", described(defRef("vec2"), "the centre, relative to the parent")},
      {"size", defRef("vec2")},
      {"rotation", described(number, "degrees")},
      {"label", defRef("label")},
      {"slider", defRef("slider")},
      {"image", defRef("image")},
      {"button", defRef("button")},
      {"animator", defRef("animator")},
      {"collider", defRef("collider")},
      {"line", described(defRef("line"), "a straight line drawn between two named objects")},
      {"children", {{"type", "array"}, {"items", defRef("object")}}},
      {"controllers", {{"type", "array"}, {"items", defRef("controller")}}},
      {"comment", text},
      {"layer", described({{"enum", {"world", "hud", "panel", "popup", "overlay", "system"}}},
                          "the screen layer, drawn and hit-tested in this order; children inherit it")},
      {"role", described({{"enum", {"panel", "popup", "close", "figure"}}},
                         "what the object is to the engine: a panel (its own focus, Back closes it, it "
                         "scales in and is heard), a popup (heard as it shows and hides), a panel's close button, "
                         "or a figure tapped through its tagged collider (the focus ring visits it, Accept taps it)")},
      {"tabs", described({{"type", "string"}, {"minLength", 1}},
                         "the page's tab group: showing one page of a group hides the group's other pages")},
      {"modal", described({{"anyOf",
                            {boolean, closed(properties(std::set<std::string>{"live"},
                                                        {{"live", {{"type", "array"}, {"items", text}}}}))}}},
                          "while shown, blocks pointer input beneath it but for the objects named in \"live\"")},
  };
  json objectProps = properties(scene_keys::kObject, objectTypes);
  // A full copy, so the changes made for styles do not reach the entries of objects.
  json styleProps = objectProps;
  styleProps.erase("children");  // never taken from a style
  styleProps["style"] = defRef("styleNames");
  // No "required" follows, so unlike an object a style need not have a name.
  defs["style"] = closed(std::move(styleProps));

  defs["repeat"] = closed(properties(
      scene_keys::kRepeat,
      {{"count", {{"type", "integer"}, {"minimum", 0}}},
       {"first", described({{"type", "integer"}}, "the first copy's number (default 0)")},
       {"step", described(defRef("vec2"), "how far each copy stands from the one before")},
       {"texts", described({{"type", "array"}, {"items", text}}, "one label text per copy")},
       {"pictures", described({{"type", "array"}, {"items", text}}, "one label picture (an art key) per copy")}}));
  // The other entries may be left out; a count of 0 is accepted, a negative one is not.
  defs["repeat"]["required"] = {"count"};
  // "style" and "repeat" are not in kObject, so properties() cannot notice if either is forgotten.
  // Both must be in place before closed() takes the entries, or the schema would refuse them.
  objectProps["style"] = defRef("styleNames");
  objectProps["repeat"] = described(defRef("repeat"),
                                    "copies named name[first], name[first+1], ...; {i} in the label "
                                    "text or the image's art is the copy's number");
  json object = closed(std::move(objectProps));
  object["required"] = {"name"};
  defs["object"] = std::move(object);

  const json objectList = {{"type", "array"}, {"items", defRef("object")}};
  // Nothing is required at the top level, so an included part holding just objects passes the same
  // schema as a whole scene. File names are matched against a pattern that refuses a slash, which
  // keeps them to plain names without folders.
  json top = closed(properties(
      scene_keys::kTop,
      {{"name", text},
       {"comment", text},
       {"include", described({{"type", "array"}, {"items", {{"type", "string"}, {"pattern", "^[^/]+$"}}}},
                             "files in the scenes folder read after this one, with its styles (only in a scene's "
                             "own file)")},
       {"styleFiles", described({{"type", "array"}, {"items", {{"type", "string"}, {"pattern", "^[^/]+$"}}}},
                                "files in the scenes folder holding only styles, read before this file's own "
                                "styles (which win)")},
       {"styles", {{"type", "object"}, {"additionalProperties", defRef("style")}}},
       {"objects", objectList},
       {"templates", described(objectList, "objects copied in by code, not placed")},
       {"mainAction", described({{"type", "array"}, {"items", text}},
                                "buttons Space and Enter press (held while the key is): the first one shown and "
                                "reachable")},
       {"counters", described({{"type", "array"}, {"items", text}}, "labels that pop when their text changes")}}));
  json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                 {"title", "Harbour Days scene file"},
                 {"description",
                  "A scene of assets/scenes, or a part of one it includes. Printed by "
                  "harbour-days --scene-schema."}};
  // Merges the top level's type, properties and closing rule into the root itself, so that they
  // apply to the whole file. The two share no keys, so the title and description above survive.
  schema.update(top);
  // The references start with "#/$defs/", so the table must sit at the root under exactly this
  // name. It is moved, so no definition can be added after this.
  schema["$defs"] = std::move(defs);
  return schema;
}

}  // namespace hd

#pragma once
// The entries a scene file may hold, shared by the reader (which refuses any
// other) and the schema the game prints for editors.
#include <set>
#include <string>

namespace hd::scene_keys {

// A scene file's top level; an included part holds only objects, templates,
// styles and a comment.
inline const std::set<std::string> kTop = {"name",    "objects", "templates",  "styles",     "styleFiles",
                                           "include", "comment", "mainAction", "counters"};
inline const std::set<std::string> kPartTop = {"objects", "templates", "styles", "comment"};
// An object once its styles are merged in ("style" and "repeat" are read before).
inline const std::set<std::string> kObject = {"name",     "tag",         "active",  "pos",    "size",     "rotation",
                                              "label",    "slider",      "image",   "button", "animator", "collider",
                                              "children", "controllers", "comment", "layer",  "modal",    "line",
                                              "role",     "tabs"};
inline const std::set<std::string> kButton = {"interactable", "hit", "onClick", "onDown", "onUp"};
inline const std::set<std::string> kController = {"class", "fields", "enabled"};
// The parts' entries the reader looks at.
inline const std::set<std::string> kLabel = {"art", "text", "color", "size", "debug", "align", "picture"};
inline const std::set<std::string> kSlider = {"min", "max", "vertical", "value"};
inline const std::set<std::string> kImage = {"art",   "badge", "sprite",       "color",
                                             "shape", "fill",  "fillVertical", "raycast"};
inline const std::set<std::string> kAnimator = {"flags"};
inline const std::set<std::string> kLine = {"from", "to", "color", "width"};
inline const std::set<std::string> kCollider = {"size", "offset", "trigger"};
inline const std::set<std::string> kRepeat = {"count", "first", "step", "texts", "pictures"};

}  // namespace hd::scene_keys

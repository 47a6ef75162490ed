// Reading scene data files: the object tree, its parts, which controller sits
// on which object with which field values, and the button wiring. A file
// that names an unknown controller, field, operation or object is rejected
// with a message naming the file and the entry.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/engine.h"
#include "engine/outside_file.h"
#include "engine/scene_keys.h"

namespace hd {

using nlohmann::json;

// A scene as read, with what a copy must look up again: the controller
// references and button listeners that were found among the objects kept
// across loads, which may have changed since.
struct ScenePrototype {
  // A controller reference that was not given in the file and not found in the scene. The
  // controller is named by its place on its object, because its address differs in each copy.
  struct LateRef {
    std::uint64_t object;  // object id (a copy keeps its original's ids)
    std::size_t controller;
    const FieldInfo* f;
  };
  // A button listener whose target came from the persistent scene. `index` is its place in the
  // click, down or up list, and `where` and `text` let a failed lookup in a copy give the same
  // message as the first read.
  struct LateWire {
    std::uint64_t object;
    int list;  // 0 click, 1 down, 2 up
    std::size_t index;
    const OpInfo* op;
    std::string cls, text, where;
  };
  // Kept as a pattern: buildScene() hands out copies of it, even on the first load, so what
  // happens in a running scene does not reach the next one.
  std::unique_ptr<Scene> scene;
  // Each file read for the scene with its parsed document. prototypeCurrent() compares these very
  // pointers with the file cache.
  std::vector<std::pair<std::string, std::shared_ptr<const void>>> files;
  std::vector<LateRef> lateRefs;
  std::vector<LateWire> lateWires;
};

namespace {
// Bounds of "repeat": enough for any screen, few enough to build at once.
constexpr long long kMaxRepeat = 1000;
constexpr long long kMaxRepeatFirst = 4096;
// Styles may build on styles, this deep at most.
constexpr std::size_t kMaxStyleDepth = 32;
// What one scene may build in all, its parts and style files included: each
// bound above holds per entry, these hold for nested repeats and for styles
// that name a style several times. The home scene, the largest, makes about
// 2,000 objects from 2,300 style uses and copies 0.5 MB of entries.
constexpr long long kMaxSceneObjects = 20000;
constexpr long long kMaxStyleUses = 100000;
// Bytes of entries copied by repeats and styles (a large entry repeated).
constexpr long long kMaxBuiltBytes = 64ll * 1024 * 1024;
// A label shows a line or a short paragraph; longer text is a mistake.
constexpr std::size_t kMaxLabelText = 4096;

// Replaces every `from` in one pass: a replacement that itself holds `from`
// is not looked at again.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  // `from` must not be empty, or the search would stay at the same place forever. "{i}/{i}" with
  // "3" for "{i}" becomes "3/3".
  std::string out;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(from, start)) != std::string::npos; start = at + from.size()) {
    out.append(text, start, at - start);
    out.append(to);
  }
  // A match moves start past 0, so 0 here means there was none and the text stays as it is.
  if (start == 0) return;
  out.append(text, start, std::string::npos);
  text = std::move(out);
}

// About how many bytes a copy of `j` takes (its depth is bounded on reading).
long long weight(const json& j) {
  // An estimate for the budget, not an exact size: a text of 3 bytes counts 19, a number 16, and
  // {"a": 1} counts 32 + 1 + 16 = 49.
  if (j.is_string()) return 16 + static_cast<long long>(j.get_ref<const std::string&>().size());
  if (j.is_object()) {
    long long w = 32;
    for (auto& [k, v] : j.items()) w += static_cast<long long>(k.size()) + weight(v);
    return w;
  }
  if (j.is_array()) {
    long long w = 32;
    for (const json& v : j) w += weight(v);
    return w;
  }
  return 16;
}

// Returns the number of controllers when `c` is not on the object; cloneScene() tests the index
// against the size and skips such an entry.
std::size_t indexOn(const GameObject& o, const Controller* c) {
  for (std::size_t k = 0; k < o.controllers().size(); ++k)
    if (o.controllers()[k].get() == c) return k;
  return o.controllers().size();
}

}  // namespace

// Reads one file; style files and included parts each get a reader of their own, so that errors
// name the right file. Objects are built first, while controller fields and button wiring are put
// aside, because they may name objects that come later or in another part. Once every part is in
// the scene, the main reader resolves them all.
class SceneReader {
 public:
  // The path shown in messages is relative to the folder above the assets; if that cannot be
  // worked out, the full path is used.
  SceneReader(Engine& engine, std::filesystem::path file) : e_(engine), path_(std::move(file)) {
    std::error_code ec;
    auto rel = std::filesystem::relative(path_, engine.config().assetsDir.parent_path(), ec);
    file_ = (ec || rel.empty()) ? path_.string() : rel.string();
  }

  // The parsed file. Scenes are loaded again and again (every day returns
  // home), so a file whose text is unchanged is not parsed twice.
  std::shared_ptr<const json> parseFile() {
    // The text is read from disk each time and only the parsing is saved, so an edited file is
    // noticed on the next load.
    FileRead got = readOutsideFile(path_, kMaxSceneFileBytes);
    if (!got.ok()) fail("file", got.problem(kMaxSceneFileBytes));
    std::string& text = got.text;
    auto& cache = e_.sceneFiles_;
    const std::string key = path_.string();
    if (auto it = cache.find(key); it != cache.end() && it->second.text == text)
      return std::static_pointer_cast<const json>(it->second.doc);
    auto doc = std::make_shared<json>();
    std::string error;
    if (!parseOutsideJson(text, *doc, error, JsonLimits{.comments = true})) fail("file", error);
    if (!doc->is_object()) fail("file", "the top level must be an object");
    // Stored only after the checks above, so a broken file is reported again at each attempt.
    // Replacing an entry does not harm a prototype that holds the old document, as ownership is
    // shared.
    cache[key] = Engine::SceneFile{std::move(text), doc};
    return doc;
  }

  // Styles are taken first, since the objects and templates below look them up by name. A style of
  // a name already known replaces the earlier one, which lets a file override its shared style
  // files.
  void readBody(const json& doc, Scene& scene) {
    if (doc.contains("styles")) {
      if (!doc["styles"].is_object()) fail("styles", "must be an object");
      for (auto& [k, v] : doc["styles"].items()) styles_[k] = v;
    }
    if (doc.contains("objects")) {
      const json& objs = doc["objects"];
      if (!objs.is_array()) fail("objects", "must be an array");
      readList(objs, scene, nullptr, false);
    }
    if (doc.contains("templates")) {
      const json& objs = doc["templates"];
      if (!objs.is_array()) fail("templates", "must be an array");
      readList(objs, scene, nullptr, true);
    }
  }

  std::unique_ptr<Scene> read(std::string_view sceneName, ScenePrototype& record) {
    // Only the main reader gets a record. resolveFields() and resolveButton() write to it, so they
    // have to run on this reader and not on the one of a part.
    record_ = &record;
    budget_ = &ownBudget_;
    const auto docPtr = parseFile();
    record.files.emplace_back(path_.string(), docPtr);
    const json& doc = *docPtr;
    for (auto& [k, v] : doc.items())
      if (!scene_keys::kTop.count(k)) fail("top level", "unknown entry \"" + k + "\"");
    auto scene = std::make_unique<Scene>(std::string(sceneName));
    scene->engine = &e_;
    scene->file = file_;
    // Styles several scenes share (one close button everywhere), under the file's own.
    if (doc.contains("styleFiles")) {
      if (!doc["styleFiles"].is_array()) fail("styleFiles", "must be a list of file names");
      for (const json& entry : doc["styleFiles"]) {
        // The sheet spends from this scene's budget, not from a fresh one, so splitting a scene
        // over files does not raise its limits.
        SceneReader sheet(e_, besideFile("styleFiles", entry));
        sheet.budget_ = budget_;
        const auto sheetPtr = sheet.parseFile();
        record.files.emplace_back(sheet.path_.string(), sheetPtr);
        for (auto& [k, v] : sheetPtr->items())
          if (k != "styles" && k != "comment")
            sheet.fail("top level", "a style file holds only styles, not \"" + k + "\"");
        sheet.guarded([&] { sheet.readBody(*sheetPtr, *scene); });
        // Merged sheet by sheet, the later one winning. Names of base styles are looked up when an
        // object uses the style, so a style may build on one from another sheet.
        for (auto& [k, v] : sheet.styles_.items()) styles_[k] = v;
      }
    }
    guarded([&] { readBody(doc, *scene); });
    // Parts of a scene kept in their own files (one per subsystem), read in order.
    if (doc.contains("include")) {
      if (!doc["include"].is_array()) fail("include", "must be a list of file names");
      for (const json& inc : doc["include"]) {
        SceneReader part(e_, besideFile("include", inc));
        // A copy: the part sees the styles of the main file and its sheets, while styles it
        // defines itself reach neither the main file nor the next part.
        part.styles_ = styles_;
        part.budget_ = budget_;
        const auto partPtr = part.parseFile();
        record.files.emplace_back(part.path_.string(), partPtr);
        const json& partDoc = *partPtr;
        for (auto& [k, v] : partDoc.items())
          if (!scene_keys::kPartTop.count(k)) part.fail("top level", "unknown entry \"" + k + "\"");
        part.guarded([&] { part.readBody(partDoc, *scene); });
        // The waiting entries point at objects and controllers held on the heap, so they stay
        // valid when the part's reader ends; the scene owns what they point to.
        for (auto& c : part.controllers_) controllers_.push_back(std::move(c));
        for (auto& b : part.buttons_) buttons_.push_back(std::move(b));
      }
    }
    // Fields come after all parts are read, so a reference may name an object from any of them.
    guarded([&] {
      for (auto& p : controllers_) resolveFields(*scene, p);
      for (auto& b : buttons_) resolveButton(*scene, b);
    });
    // Names are checked here, at load, so a misspelled one stops the scene instead of doing
    // nothing later. The order of the file is kept.
    for (const char* key : {"mainAction", "counters"}) {
      if (!doc.contains(key)) continue;
      const json& list = doc[key];
      if (!list.is_array()) fail(key, "must be a list of object names");
      auto& into = std::string_view(key) == "mainAction" ? scene->mainAction : scene->counters;
      for (const json& n : list) {
        if (!n.is_string()) fail(key, "must be a list of object names");
        GameObject* o = scene->find(n.get<std::string>());
        if (!o) fail(key, "unknown object \"" + n.get<std::string>() + "\"");
        if (std::string_view(key) == "mainAction" && !o->button) fail(key, "\"" + o->name + "\" has no button");
        if (std::string_view(key) == "counters" && !o->label) fail(key, "\"" + o->name + "\" has no label");
        into.push_back(o->name);
      }
    }
    // Checked last for the same reason as the fields: a modal may list a control that is defined
    // after it or in another part.
    for (GameObject* o : scene->objects())
      if (o->modal)
        for (const std::string& n : o->modal->live)
          if (!scene->find(n)) fail("object \"" + o->name + "\" modal", "unknown object \"" + n + "\"");
    return scene;
  }

 private:
  // The fields are a copy, since the entry they come from may be a merged style or a repeat copy
  // that is gone by the time they are resolved. They are null when the entry gave none.
  struct PendingController {
    Controller* c;
    json fields;
    std::string where;
  };
  struct PendingButton {
    GameObject* o;
    json entry;
    std::string where;
  };
  // Shared by a scene's reader and the readers of its parts.
  struct Budget {
    // Totals over the whole scene; spend() raises them and compares them with the limits.
    long long objects = 0, styleUses = 0, builtBytes = 0;
  };

  // Counts what the scene builds; the texts are made only when it is too much.
  template <class Where, class What>
  void spend(long long& used, long long amount, long long cap, Where&& where, What&& what) const {
    // The amount is added before the test and reaching the cap is allowed: with a cap of 20000
    // objects the 20000th passes and the 20001st ends the load.
    used += amount;
    if (used > cap) fail(where(), "the scene " + what());
  }

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw SceneError("scene file " + file_ + ": " + where + ": " + what);
  }

  // A file named under `key` in the scenes folder; named from here, so a
  // missing one is this file's error.
  std::filesystem::path besideFile(const char* key, const json& entry) const {
    // Accepts a bare file name only: an empty name, one with a slash or one with two dots in a row
    // is refused, so the path stays directly in this file's folder.
    if (!entry.is_string()) fail(key, "must be a list of file names");
    const std::string n = entry.get<std::string>();
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos)
      fail(key, "\"" + n + "\" must be a file name in the scenes folder");
    const std::filesystem::path p = path_.parent_path() / n;
    // Asked without opening it: a pipe would block the load.
    std::error_code ec;
    // The form with an error code does not throw; a failed query gives a status that the checks
    // below refuse with a message.
    const auto st = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(st)) fail(key, "\"" + n + "\": no such file");
    if (std::filesystem::is_directory(st)) fail(key, "\"" + n + "\" is a folder, not a file");
    if (!std::filesystem::is_regular_file(st)) fail(key, "\"" + n + "\" is not a regular file");
    return p;
  }

  // Any value of a type the checks above did not expect still ends as this
  // file's scene error, never as an exception of the JSON library.
  template <class F>
  void guarded(F&& f) const {
    // Catches the JSON library's exceptions only. A SceneError thrown inside passes through
    // unchanged, keeping its more exact place and text.
    try {
      f();
    } catch (const json::exception& err) {
      fail("data", std::string("a value of an unexpected type or size (") + err.what() + ")");
    }
  }

  // The object's entries over its styles' (one level of part objects merged).
  // Children never come from a style and are not copied: they are read from
  // the object itself.
  json applyStyle(const json& j, const std::string& where, std::vector<std::string>* chain = nullptr) {
    // `j` must have a "style" entry; the callers test for it. The chain holds the styles now being
    // expanded, from the outermost in, and starts empty for an object.
    std::vector<std::string> outer;
    if (!chain) chain = &outer;
    std::vector<std::string> names;
    if (j["style"].is_string())
      names.push_back(j["style"].get<std::string>());
    else if (j["style"].is_array())
      for (auto& n : j["style"]) {
        if (!n.is_string()) fail(where, "style names must be texts");
        names.push_back(n.get<std::string>());
      }
    else
      fail(where, "\"style\" must be a text or a list of texts");
    json merged = json::object();
    // A part that both sides have as an object is merged key by key: a style's label {"size": 20,
    // "align": "left"} under an object's label {"size": 30} gives size 30, align left. Anything
    // deeper, and any list, is replaced whole.
    auto mergeOne = [](json& into, const std::string& k, const json& v) {
      if (v.is_object() && into.contains(k) && into[k].is_object())
        for (auto& [k2, v2] : v.items()) into[k][k2] = v2;
      else
        into[k] = v;
    };
    // Styles are laid over each other in the order listed, so with ["a", "b"] an entry of b beats
    // the same entry of a; the object's own entries come last and beat both.
    for (auto& n : names) {
      if (!styles_.contains(n)) fail(where, "unknown style \"" + n + "\"");
      // The chain holds open styles only, so naming a style twice in one list is allowed, while a
      // style that reaches itself again is an error. If a builds on b and b on a, the message
      // shows a -> b -> a.
      if (std::find(chain->begin(), chain->end(), n) != chain->end())
        fail(
            "style \"" + n + "\"", "builds on itself (" + [&] {
              std::string path;
              for (auto& c : *chain) path += c + " -> ";
              return path + n;
            }() + ")");
      if (chain->size() >= kMaxStyleDepth) fail(where, "styles nest too deep");
      const json& st = styles_[n];
      if (!st.is_object()) fail("style \"" + n + "\"", "must be an object");
      const auto here = [&] { return where; };
      spend(budget_->styleUses, 1, kMaxStyleUses, here, [] {
        return "uses styles more than " + std::to_string(kMaxStyleUses) +
               " times (a style naming another several times?)";
      });
      // Paid before the copy is made, so an oversized expansion stops before it takes the memory.
      // A base style is paid for again each time it is reached.
      spend(budget_->builtBytes, weight(st), kMaxBuiltBytes, here,
            [] { return std::string("builds too much (styles copied too often)"); });
      chain->push_back(n);
      const json base = st.contains("style") ? applyStyle(st, "style \"" + n + "\"", chain) : st;
      // Taken off again so that the next style in the list may use the same base without being
      // mistaken for a loop.
      chain->pop_back();
      for (auto& [k, v] : base.items())
        if (k != "children") mergeOne(merged, k, v);
    }
    for (auto& [k, v] : j.items())
      if (k != "style" && k != "children") mergeOne(merged, k, v);
    return merged;
  }

  // Calls place() for each entry, which calls back here for the children, so "repeat" works at any
  // depth. A repeated entry is first turned into plain entries, and the code after it knows
  // nothing of repeats.
  void readList(const json& arr, Scene& scene, GameObject* parent, bool templates) {
    for (const json& raw : arr) {
      if (!raw.is_object()) fail(parent ? "object \"" + parent->name + "\"" : "objects", "entries must be objects");
      if (raw.contains("repeat")) {
        const json& r = raw["repeat"];
        if (raw.contains("name") && !raw["name"].is_string()) fail("objects", "an object's \"name\" must be a text");
        const std::string base = raw.contains("name") ? raw["name"].get<std::string>() : std::string("?");
        const std::string where = "object \"" + base + "\"";
        if (!r.is_object() || !r.contains("count") || !r["count"].is_number_integer())
          fail(where, "\"repeat\" needs an integer \"count\"");
        // Bounded, so a typo cannot ask for millions of objects.
        const auto count = r["count"].get<long long>();
        if (count < 0 || count > kMaxRepeat)
          fail(where, "\"repeat\" \"count\" must be 0.." + std::to_string(kMaxRepeat));
        // Without "first" the copies count from 0.
        long long firstValue = 0;
        if (r.contains("first")) {
          if (!r["first"].is_number_integer()) fail(where, "\"repeat\" \"first\" must be an integer");
          firstValue = r["first"].get<long long>();
          if (firstValue < 0 || firstValue > kMaxRepeatFirst)
            fail(where, "\"repeat\" \"first\" must be 0.." + std::to_string(kMaxRepeatFirst));
        }
        for (auto& [k, v] : r.items())
          if (k != "count" && k != "first" && k != "step" && k != "texts" && k != "pictures")
            fail(where, "\"repeat\": unknown entry \"" + k + "\"");
        const int first = static_cast<int>(firstValue);
        // Without "step" all copies stand in the same place.
        Vec2 step{};
        if (r.contains("step")) step = vec(r["step"], where + " repeat step");
        // A family whose copies differ only in their label texts lists them.
        const json* texts = r.contains("texts") ? &r["texts"] : nullptr;
        if (texts && (!texts->is_array() || texts->size() != static_cast<std::size_t>(count)))
          fail(where, "\"repeat\" \"texts\" must be a list of one text per copy");
        // ... or also in the things pictured beside those texts.
        const json* pictures = r.contains("pictures") ? &r["pictures"] : nullptr;
        if (pictures && (!pictures->is_array() || pictures->size() != static_cast<std::size_t>(count)))
          fail(where, "\"repeat\" \"pictures\" must be a list of one art key per copy");
        // The first copy stands where the entry, or else its style, puts it.
        Vec2 origin{};
        if (raw.contains("pos")) {
          origin = vec(raw["pos"], where + " pos");
        } else if (raw.contains("style")) {
          // Needed because each copy gets a "pos" of its own, which would hide the one from the
          // style. The merged result serves for the position alone; each copy has its style
          // applied again in readObject().
          const json styled = applyStyle(raw, where);
          if (styled.contains("pos")) origin = vec(styled["pos"], where + " pos");
        }
        // The cost of all copies is paid at once, before the first is made: 10 copies of an entry
        // weighing 500 take 5000 from the budget. A count of 0 costs nothing and makes no object.
        spend(
            budget_->builtBytes, count * weight(raw), kMaxBuiltBytes, [&] { return where; },
            [] { return std::string("builds too much (\"repeat\" copies a large entry)"); });
        for (int i = 0; i < static_cast<int>(count); ++i) {
          // The copy includes the children, so each object of the family gets its own subtree.
          // "repeat" is erased, as readObject() need not know it.
          json one = raw;
          one.erase("repeat");
          // With name "Slot", first 1, pos [10, 40] and step [100, 0], the copies are Slot[1] at
          // 10, Slot[2] at 110 and Slot[3] at 210, all at height 40. The step is multiplied by i,
          // not by the number in the name.
          const int idx = first + i;
          one["name"] = base + "[" + std::to_string(idx) + "]";
          one["pos"] = {origin.x + step.x * static_cast<float>(i), origin.y + step.y * static_cast<float>(i)};
          if (texts) {
            const json& t = (*texts)[static_cast<std::size_t>(i)];
            if (!t.is_string()) fail("object \"" + base + "\"", "\"repeat\" \"texts\" must be texts");
            // An entry whose label comes from its style has none here; the new one holds just the
            // text, and the merge in readObject() adds the rest from the style.
            if (!one.contains("label")) one["label"] = json::object();
            if (one["label"].is_object()) one["label"]["text"] = t;  // else the label's own error
          }
          if (pictures) {
            if (!one.contains("label")) one["label"] = json::object();
            if (one["label"].is_object()) one["label"]["picture"] = (*pictures)[static_cast<std::size_t>(i)];
          }
          // "{i}" in a label's text or art key or an image's art key stands for the copy's number.
          for (const auto& [part, key] : {std::pair{"label", "text"}, std::pair{"label", "art"},
                                          std::pair{"label", "picture"}, std::pair{"image", "art"}}) {
            // Runs after the lists above are filled in, so a listed text may hold "{i}" too. It
            // sees the copy's own label and image, before its style is merged in.
            if (!one.contains(part) || !one[part].is_object() || !one[part].contains(key) ||
                !one[part][key].is_string())
              continue;
            std::string t = one[part][key].get<std::string>();
            replaceAll(t, "{i}", std::to_string(idx));
            one[part][key] = t;
          }
          place(one, scene, parent, templates);
        }
        continue;
      }
      place(raw, scene, parent, templates);
    }
  }

  // Charges the object to the budget before building it, which also stops nested repeats early:
  // 100 copies with 1000 children each would run into the limit of 20000.
  void place(const json& raw, Scene& scene, GameObject* parent, bool templates) {
    spend(
        budget_->objects, 1, kMaxSceneObjects,
        [&] { return parent ? "object \"" + parent->name + "\"" : std::string("objects"); },
        [] { return "makes more than " + std::to_string(kMaxSceneObjects) + " objects (nested \"repeat\"?)"; });
    std::unique_ptr<GameObject> obj = readObject(raw, scene);
    // Kept because the unique_ptr is moved into the scene below; the object itself does not move.
    GameObject* o = obj.get();
    const json* children = raw.contains("children") ? &raw["children"] : nullptr;
    if (templates && !parent)
      scene.addTemplate(std::move(obj));
    else if (parent)
      scene.addChild(*parent, std::move(obj));
    else
      scene.addRoot(std::move(obj));
    // The object is in the scene before its children are read, so addChild() can link each one to
    // a parent that already belongs there.
    if (children) readList(*children, scene, o, templates);
  }

  Vec2 vec(const json& j, const std::string& where) const {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      fail(where, "expected [x, y] numbers");
    return {j[0].get<float>(), j[1].get<float>()};
  }

  Color color(const json& j, const std::string& where) const {
    if (!j.is_string()) fail(where, "a colour is a text like \"#rrggbb\"");
    auto c = parseColor(j.get<std::string>());
    if (!c) fail(where, "bad colour \"" + j.get<std::string>() + "\"");
    return *c;
  }

  template <class T>
  T num(const json& j, const char* key, T def, const std::string& where) const {
    // An absent key gives the default, but a key with a value of the wrong type is an error, null
    // included. True and false are strict: 0 or 1 is refused for them.
    if (!j.contains(key)) return def;
    if constexpr (std::is_same_v<T, bool>) {
      if (!j[key].is_boolean()) fail(where, std::string("\"") + key + "\" must be true or false");
    } else {
      if (!j[key].is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    }
    return j[key].get<T>();
  }

  // One object entry: its keys are read in the order of this table (the
  // collider's default size is the object's size), and any other key is an error.
  using KeyReader = void (SceneReader::*)(const json& v, GameObject& o, const std::string& where);
  // One row of the table in readObject(): the entry's name and the member that reads it.
  struct ObjectKey {
    const char* key;
    KeyReader read;  // null: read elsewhere (name, children) or ignored (comment)
  };

  std::unique_ptr<GameObject> readObject(const json& rawIn, Scene& scene) {
    static constexpr ObjectKey kObjectKeys[] = {
        {"name", nullptr},
        {"comment", nullptr},
        {"children", nullptr},
        {"tag", &SceneReader::readTag},
        {"active", &SceneReader::readActive},
        {"pos", &SceneReader::readPos},
        {"size", &SceneReader::readSize},
        {"rotation", &SceneReader::readRotation},
        {"label", &SceneReader::readLabel},
        {"slider", &SceneReader::readSlider},
        {"image", &SceneReader::readImage},
        {"button", &SceneReader::readButton},
        {"animator", &SceneReader::readAnimator},
        {"collider", &SceneReader::readCollider},
        {"line", &SceneReader::readLine},
        {"controllers", &SceneReader::readControllers},
        {"layer", &SceneReader::readLayer},
        {"modal", &SceneReader::readModal},
        {"role", &SceneReader::readRole},
        {"tabs", &SceneReader::readTabs},
    };
    if (!rawIn.contains("name") || !rawIn["name"].is_string()) fail("objects", "an object without a \"name\"");
    const std::string name = rawIn["name"].get<std::string>();
    const std::string where = "object \"" + name + "\"";
    // Filled only for an object with a style; otherwise `j` refers straight to the raw entry and
    // nothing is copied.
    json styled;
    if (rawIn.contains("style")) styled = applyStyle(rawIn, where);
    const json& j = rawIn.contains("style") ? styled : rawIn;
    // The schema printed for editors allows the same entries.
    for (auto& [k, v] : j.items())
      if (!scene_keys::kObject.count(k)) fail(where, "unknown entry \"" + k + "\"");
    auto o = std::make_unique<GameObject>(name);
    // Numbered at creation, in file order. adopt() keeps an id that is set, so the late references
    // recorded by id still fit the copies.
    o->id_ = scene.nextObjectId();
    // Walks the table, not the entry, so the order of keys in the file does not matter: "size" is
    // read before "collider" even if it is written after it.
    for (const ObjectKey& key : kObjectKeys)
      if (key.read && j.contains(key.key)) (this->*key.read)(j[key.key], *o, where);
    // Children are the object's own, never a style's.
    if (rawIn.contains("children")) readChildrenKey(rawIn["children"], *o, where);
    return o;
  }

  // "layer": one of the screen layers.
  void readLayer(const json& v, GameObject& o, const std::string& where) {
    // An object without this entry has no layer of its own and takes its parent's when the scene
    // lists it, or world at the top.
    const auto l = v.is_string() ? parseLayer(v.get<std::string>()) : std::nullopt;
    if (!l) fail(where, "\"layer\" is world, hud, panel, popup, overlay or system");
    o.layer = *l;
  }
  // "role": what the object is to the engine (panel, popup, close or figure).
  void readRole(const json& v, GameObject& o, const std::string& where) {
    const auto r = v.is_string() ? parseRole(v.get<std::string>()) : std::nullopt;
    if (!r) fail(where, "\"role\" is panel, popup, close or figure");
    o.role = *r;
  }
  // "tabs": the name of the page's tab group.
  void readTabs(const json& v, GameObject& o, const std::string& where) {
    if (!v.is_string() || v.get<std::string>().empty()) fail(where, "\"tabs\" is the name of a tab group");
    o.tabs = v.get<std::string>();
  }
  // "modal": true, or {"live": [names]} (controls beneath it that stay usable).
  void readModal(const json& m, GameObject& o, const std::string& where) {
    // False leaves the object without a modal part, the same as no entry, so an object can switch
    // off what its style turned on.
    if (m.is_boolean()) {
      if (m.get<bool>()) o.modal = std::make_shared<const Modal>();
      return;
    }
    const std::string w = where + " modal";
    if (!m.is_object()) fail(where, "\"modal\" is true, false or {\"live\": [object names]}");
    for (auto& [k, v] : m.items())
      if (k != "live") fail(w, "unknown entry \"" + k + "\"");
    Modal md;
    if (m.contains("live")) {
      if (!m["live"].is_array()) fail(w, "\"live\" must be a list of object names");
      for (const json& n : m["live"]) {
        if (!n.is_string()) fail(w, "\"live\" must be a list of object names");
        md.live.push_back(n.get<std::string>());
      }
    }
    o.modal = std::make_shared<const Modal>(std::move(md));
  }

  // Checks the shape only; place() reads the children once the object is in the scene.
  void readChildrenKey(const json& v, GameObject&, const std::string& where) {
    if (!v.is_array()) fail(where, "\"children\" must be a list");
  }
  void readTag(const json& v, GameObject& o, const std::string& where) {
    if (!v.is_string()) fail(where, "\"tag\" must be a text");
    o.tag = v.get<std::string>();
  }
  void readActive(const json& v, GameObject& o, const std::string& where) {
    if (!v.is_boolean()) fail(where, "\"active\" must be true or false");
    o.activeSelf_ = v.get<bool>();
  }
  void readPos(const json& v, GameObject& o, const std::string& where) { o.localPos = vec(v, where + " pos"); }
  void readSize(const json& v, GameObject& o, const std::string& where) { o.size = vec(v, where + " size"); }
  void readRotation(const json& v, GameObject& o, const std::string& where) {
    if (!v.is_number()) fail(where, "\"rotation\" must be a number");
    o.rotation = v.get<float>();
  }

  // A text naming one of a few choices.
  template <class T, std::size_t N>
  T choice(const json& j, const char* key, const std::pair<const char*, T> (&options)[N], const char* message,
           const std::string& where) const {
    // A value that is not a text and a text that matches no option end in the same message.
    if (j[key].is_string())
      for (const auto& [name, value] : options)
        if (j[key].get<std::string>() == name) return value;
    fail(where, message);
  }

  // Settles the words first, since they can come from the entry, the text catalogue or the art
  // table, then the picture and the looks.
  void readLabel(const json& l, GameObject& o, const std::string& where) {
    const std::string w = where + " label";
    if (!l.is_object()) fail(w, "must be an object");
    Label lab;
    std::string text, textId;
    if (l.contains("text")) {
      if (!l["text"].is_string()) fail(w, "\"text\" must be a text");
      // "@title" asks the catalogue for "title", "@@home" shows "@home", and a lone "@" is an
      // error. The two-sign case is tested first, or "@@home" would be taken for the id "@home".
      text = l["text"].get<std::string>();
      // "@id" names a catalogue text; "@@" starts a plain text with "@".
      if (text.size() > 1 && text[0] == '@' && text[1] == '@')
        text.erase(0, 1);
      else if (text.size() > 1 && text[0] == '@')
        textId = text.substr(1);
      else if (text == "@")
        fail(w, "\"text\": \"@\" names no text");
    }
    std::string artKey;
    if (l.contains("art")) {
      // A thing's name in words comes from the art table, like its picture.
      if (!l["art"].is_string()) fail(w, "\"art\" must be a text");
      const std::string key = l["art"].get<std::string>();
      artKey = key;
      const Art* a = e_.art().find(key);
      if (!a) {
        const std::string& why = e_.artError();
        fail(w, "\"art\": no thing named \"" + key + "\" in the art table" + (why.empty() ? "" : " (" + why + ")"));
      }
      // Art without a text shows the thing's name alone, while a text of "Win a {name}" gets the
      // name put in.
      if (!l.contains("text")) text = "{name}";
      replaceAll(text, "{name}", a->name);
    }
    // Measured after the name is filled in, so a long name counts too.
    if (text.size() > kMaxLabelText) fail(w, "\"text\" is longer than " + std::to_string(kMaxLabelText) + " bytes");
    // Art alone goes through the catalogue as well: for the key "coin" the id becomes
    // "thing.coin". With a plain text beside the art this stays empty, and the text filled in
    // above is used.
    if (textId.empty() && !artKey.empty() && !l.contains("text")) textId = "thing." + artKey;
    if (!textId.empty()) {
      // A catalogue text: "@id", a thing's name filling its {name}.
      if (!artKey.empty()) lab.textArgs.push_back(IdArg("name", "thing." + artKey));
      lab.textId = textId;
      // Notes which state of the catalogue the text on the next line was taken from.
      lab.textGeneration = e_.texts().generation();
      lab.put(e_.texts().text(lab.textId, lab.textArgs));
    } else if (l.contains("text") || l.contains("art")) {
      lab.setText(text);
    }
    if (l.contains("picture")) {
      if (!l["picture"].is_string()) fail(w, "\"picture\" must be a text");
      const std::string key = l["picture"].get<std::string>();
      const Art* a = e_.art().find(key);
      if (!a) {
        const std::string& why = e_.artError();
        fail(w, "\"picture\": no thing named \"" + key + "\" in the art table" + (why.empty() ? "" : " (" + why + ")"));
      }
      lab.picture = a->sprite;
      lab.pictureBadge = a->badge;
      lab.pictureColor = a->color;
    }
    if (l.contains("color")) lab.color = color(l["color"], w);
    lab.fontSize = num<float>(l, "size", 24.f, w);
    lab.debug = num<bool>(l, "debug", false, w);
    static constexpr std::pair<const char*, int> kAlign[] = {{"left", -1}, {"center", 0}, {"right", 1}};
    if (l.contains("align")) lab.align = choice(l, "align", kAlign, "\"align\" is left, center or right", w);
    o.label = std::move(lab);
  }

  void readSlider(const json& s, GameObject& o, const std::string& where) {
    const std::string w = where + " slider";
    if (!s.is_object()) fail(w, "must be an object");
    Slider sl;
    sl.minValue = num<float>(s, "min", 0.f, w);
    sl.maxValue = num<float>(s, "max", 1.f, w);
    sl.vertical = num<bool>(s, "vertical", false, w);
    // Comes after the range is set: without "value" the slider starts at its minimum.
    sl.setValue(num<float>(s, "value", sl.minValue, w));
    o.slider = sl;
  }

  void readImage(const json& im, GameObject& o, const std::string& where) {
    const std::string w = where + " image";
    if (!im.is_object()) fail(w, "must be an object");
    Image img;
    if (im.contains("art")) {
      if (!im["art"].is_string()) fail(w, "\"art\" must be a text");
      const std::string key = im["art"].get<std::string>();
      const Art* a = e_.art().find(key);
      if (!a) {
        const std::string& why = e_.artError();
        fail(w, "\"art\": no thing named \"" + key + "\" in the art table" + (why.empty() ? "" : " (" + why + ")"));
      }
      // Applied before the entries below, so a badge, sprite or colour given in the file wins over
      // the art's.
      applyArt(img, *a);
    }
    if (im.contains("badge")) {
      if (!im["badge"].is_string()) fail(w, "\"badge\" must be a text");
      img.badge = im["badge"].get<std::string>();
    }
    if (im.contains("sprite")) {
      if (!im["sprite"].is_string()) fail(w, "\"sprite\" must be a text");
      img.sprite = im["sprite"].get<std::string>();
    }
    if (im.contains("color")) img.color = color(im["color"], w);
    static constexpr std::pair<const char*, Shape> kShapes[] = {
        {"rect", Shape::Rect}, {"rounded", Shape::Rounded}, {"circle", Shape::Circle}, {"none", Shape::None}};
    if (im.contains("shape")) img.shape = choice(im, "shape", kShapes, "\"shape\" is rect, rounded, circle or none", w);
    img.fill = num<float>(im, "fill", 1.f, w);
    img.fillVertical = num<bool>(im, "fillVertical", false, w);
    // An image is no raycast target unless the entry asks for it.
    img.raycastTarget = num<bool>(im, "raycast", false, w);
    o.image = img;
  }

  void readButton(const json& b, GameObject& o, const std::string& where) {
    const std::string w = where + " button";
    if (!b.is_object()) fail(w, "must be an object");
    Button btn;
    btn.interactable = num<bool>(b, "interactable", true, w);
    if (b.contains("hit")) btn.hit = vec(b["hit"], w + " hit");
    o.button = std::move(btn);
    // The entry is copied because it may belong to a merged style that ends with readObject(). The
    // pointer to the object stays good, as only its owner changes.
    buttons_.push_back({&o, b, w});
  }

  void readAnimator(const json& a, GameObject& o, const std::string& where) {
    const std::string w = where + " animator";
    if (!a.is_object()) fail(w, "must be an object");
    Animator an;
    if (a.contains("flags")) {
      if (!a["flags"].is_object()) fail(w, "\"flags\" must be an object of true/false");
      for (auto& [k, v] : a["flags"].items()) {
        if (!v.is_boolean()) fail(w, "flag \"" + k + "\" must be true or false");
        an.SetBool(k, v.get<bool>());
      }
    }
    o.animator = std::move(an);
  }

  void readCollider(const json& c, GameObject& o, const std::string& where) {
    const std::string w = where + " collider";
    if (!c.is_object()) fail(w, "must be an object");
    Collider2D col;
    // Without a size of its own the collider takes the object's, which the key table has already
    // read; an object with neither keeps the default size.
    col.size = c.contains("size") ? vec(c["size"], w + " size") : o.size;
    if (c.contains("offset")) col.offset = vec(c["offset"], w + " offset");
    col.isTrigger = num<bool>(c, "trigger", true, w);
    o.collider = col;
  }

  // "line": {"from": NAME, "to": NAME, "color", "width"}, drawn between the two objects.
  void readLine(const json& l, GameObject& o, const std::string& where) {
    const std::string w = where + " line";
    if (!l.is_object()) fail(w, "must be an object");
    for (auto& [k, v] : l.items())
      if (!scene_keys::kLine.count(k)) fail(w, "unknown entry \"" + k + "\"");
    LinePart line;
    // Both ends are needed and stored as names; nothing is looked up here.
    for (auto [key, slot] : {std::pair{"from", &line.from}, std::pair{"to", &line.to}}) {
      if (!l.contains(key) || !l[key].is_string() || l[key].get<std::string>().empty())
        fail(w, std::string("\"") + key + "\" must name an object");
      *slot = l[key].get<std::string>();
    }
    if (l.contains("color")) line.color = color(l["color"], w);
    line.width = num<float>(l, "width", 2.f, w);
    if (!(line.width > 0)) fail(w, "\"width\" must be above 0");
    o.line = std::move(line);
  }

  // Accepts a bare class name or an object with "class", "fields" and "enabled". The controller is
  // created now, but its fields wait in controllers_ until all objects exist.
  void readControllers(const json& cs, GameObject& o, const std::string& where) {
    if (!cs.is_array()) fail(where, "\"controllers\" must be a list");
    for (const json& c : cs) {
      std::string cls;
      json fields;
      bool enabled = true;
      if (c.is_string()) {
        cls = c.get<std::string>();
      } else if (c.is_object() && c.contains("class") && c["class"].is_string()) {
        cls = c["class"].get<std::string>();
        for (auto& [k, v] : c.items())
          if (k != "class" && k != "fields" && k != "enabled")
            fail(where + " controller " + cls, "unknown entry \"" + k + "\"");
        if (c.contains("fields")) fields = c["fields"];
        enabled = num<bool>(c, "enabled", true, where);
      } else {
        fail(where, "a controller is a class name or {\"class\": ...}");
      }
      const ClassInfo* info = e_.registry().find(cls);
      if (!info) fail(where, "unknown controller \"" + cls + "\"");
      std::unique_ptr<Controller> ctl = info->create();
      // The controller is set up with its object before anything else is done with it;
      // resolveFields() later asks it for that object.
      e_.setupController(*ctl, o);
      ctl->enabled = enabled;
      if (!fields.is_null() && !fields.is_object()) fail(where + " controller " + cls, "\"fields\" must be an object");
      // The raw pointer is taken before the next line moves the owner; the controller stays at the
      // same address.
      controllers_.push_back({ctl.get(), fields, where + " controller " + cls});
      o.controllers_.push_back(std::move(ctl));
    }
  }

  // Null is a deliberate empty reference and gives nullptr, whereas a name that finds nothing is
  // an error.
  GameObject* objectNamed(Scene& s, const json& v, const std::string& where) const {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail(where, "an object reference is an object name or null");
    GameObject* o = s.find(v.get<std::string>());
    if (!o) fail(where, "unknown object \"" + v.get<std::string>() + "\"");
    return o;
  }

  // Goes through the fields the class declares, not those in the file, because references left out
  // are filled by name or class. Numbers, flags and texts left out keep the value the controller
  // was created with.
  void resolveFields(Scene& s, PendingController& p) {
    const ClassInfo& info = p.c->classInfo();
    if (p.fields.is_object())
      for (auto& [k, v] : p.fields.items())
        if (!info.field(k)) fail(p.where, "unknown field \"" + k + "\"");
    for (const FieldInfo& f : info.fields) {
      void* slot = f.addr(*p.c);
      const bool given = p.fields.is_object() && p.fields.contains(f.name);
      const std::string where = p.where + " field " + f.name;
      const json v = given ? p.fields[f.name] : json();
      switch (f.kind) {
        case FieldKind::Int:
          if (given) {
            if (!v.is_number_integer()) fail(where, "must be an integer");
            // The library stores numbers from 0 up as unsigned, so they are compared that way; a
            // value such as 2147483648 is refused before get<int>() could cut it down. Negative
            // ones are tested against the lower limit.
            const bool fits = v.is_number_unsigned()
                                  ? v.get<std::uint64_t>() <= INT32_MAX
                                  : v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
            if (!fits) fail(where, "must be a 32-bit integer");
            *static_cast<int*>(slot) = v.get<int>();
          }
          break;
        case FieldKind::Float:
          if (given) {
            if (!v.is_number()) fail(where, "must be a number");
            *static_cast<float*>(slot) = v.get<float>();
          }
          break;
        case FieldKind::Bool:
          if (given) {
            if (!v.is_boolean()) fail(where, "must be true or false");
            *static_cast<bool*>(slot) = v.get<bool>();
          }
          break;
        case FieldKind::String:
          if (given) {
            if (!v.is_string()) fail(where, "must be a text");
            *static_cast<std::string*>(slot) = v.get<std::string>();
          }
          break;
        // Left out, the reference goes to the object named like the field; if there is none it
        // stays empty without an error.
        case FieldKind::Object:
          *static_cast<ObjectRef*>(slot) = given ? objectNamed(s, v, where) : s.find(f.name);
          break;
        // The list is cleared first, so nothing from the controller's own defaults remains. In a
        // given list, null makes an empty place.
        case FieldKind::ObjectArray: {
          auto& arr = *static_cast<ObjectList*>(slot);
          arr.clear();
          if (given) {
            if (!v.is_array()) fail(where, "must be a list of object names");
            for (const json& n : v) arr.push_back(objectNamed(s, n, where));
          } else {
            // By name: the objects called field[0], field[1], ...; gaps stay empty.
            const auto& families = numberedFamilies(s);
            if (auto it = families.find(f.name); it != families.end()) arr.assign(it->second.begin(), it->second.end());
          }
          break;
        }
        // A given name must be an object that has a controller of the right class. Left out, the
        // first such controller in the scene is taken, then one from the persistent scene.
        case FieldKind::ControllerRef: {
          Controller* target = nullptr;
          if (given) {
            GameObject* o = objectNamed(s, v, where);
            if (o) {
              target = o->controller(f.refClass);
              if (!target) fail(where, "object \"" + o->name + "\" has no " + f.refClass);
            }
          } else {
            target = s.findController(f.refClass);
            if (!target) {
              target = e_.persistent().findController(f.refClass);
              // Recorded even when nothing was found, because the persistent scene may have such a
              // controller by the time a copy is made.
              record_->lateRefs.push_back({p.c->gameObject().id(), indexOn(p.c->gameObject(), p.c), &f});
            }
          }
          if (!f.assignRef(*p.c, target)) fail(where, "not a " + f.refClass);
          break;
        }
      }
    }
  }

  // Every numbered family of the scene (objects named base[0], base[1], ...),
  // found once per file: tree order first, then templates; the first object
  // of a name wins and gaps stay empty.
  const std::unordered_map<std::string, std::vector<GameObject*>>& numberedFamilies(Scene& s) {
    // Built on the first call and not refreshed, which holds because the main reader asks only
    // after all objects are in the scene.
    if (familiesBuilt_) return families_;
    familiesBuilt_ = true;
    auto add = [&](GameObject* o) {
      const std::string& n = o->name;
      const auto open = n.rfind('[');
      // Needs a base name and at least one character between the brackets: "Slot[0]" passes, "[0]"
      // and "Slot[]" do not.
      if (open == std::string::npos || open == 0 || n.size() < open + 3 || n.back() != ']') return;
      std::size_t idx = 0;
      for (std::size_t i = open + 1; i + 1 < n.size(); ++i) {
        if (n[i] < '0' || n[i] > '9') return;
        idx = idx * 10 + static_cast<std::size_t>(n[i] - '0');
        // Tested after each digit, so a long number can neither overflow nor make the list below
        // huge.
        if (idx > 4096) return;
      }
      auto& arr = families_[n.substr(0, open)];
      // If Slot[2] is met first, the list grows to three places with 0 and 1 empty; they are
      // filled if those objects turn up.
      if (arr.size() <= idx) arr.resize(idx + 1, nullptr);
      if (!arr[idx]) arr[idx] = o;
    };
    for (GameObject* o : s.objects()) add(o);
    for (auto& t : s.templates()) add(t.get());
    return families_;
  }

  // Turns the texts of the entry into listeners. It runs after all parts are read, so a button may
  // call a controller that is defined after it.
  void resolveButton(Scene& s, PendingButton& b) {
    for (auto& [k, v] : b.entry.items())
      if (!scene_keys::kButton.count(k)) fail(b.where, "unknown entry \"" + k + "\"");
    auto wireList = [&](const char* key, int listIndex, std::vector<Listener>& out) {
      if (!b.entry.contains(key)) return;
      const json& list = b.entry[key];
      if (!list.is_array()) fail(b.where, std::string("\"") + key + "\" must be a list of \"Class.Operation\" texts");
      for (const json& entry : list) {
        if (!entry.is_string()) fail(b.where, "a wiring entry is a text \"Class.Operation\"");
        const std::string text = entry.get<std::string>();
        std::string objName, rest = text;
        // "Shop/HomeController.Buy" splits into the object "Shop", the class "HomeController" and
        // the operation "Buy". Without a slash the first controller of that class is used.
        if (auto slash = text.find('/'); slash != std::string::npos) {
          objName = text.substr(0, slash);
          rest = text.substr(slash + 1);
        }
        const auto dot = rest.find('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
          fail(b.where, "\"" + text + "\" is not \"Class.Operation\"");
        const std::string cls = rest.substr(0, dot), opName = rest.substr(dot + 1);
        const ClassInfo* info = e_.registry().find(cls);
        if (!info) fail(b.where, "\"" + text + "\": unknown controller \"" + cls + "\"");
        const OpInfo* op = info->op(opName);
        if (!op) fail(b.where, "\"" + text + "\": unknown operation \"" + opName + "\" of " + cls);
        Controller* target = nullptr;
        bool fromPersistent = false;
        if (!objName.empty()) {
          GameObject* o = s.find(objName);
          if (!o) fail(b.where, "\"" + text + "\": unknown object \"" + objName + "\"");
          target = o->controller(cls);
          if (!target) fail(b.where, "\"" + text + "\": object \"" + objName + "\" has no " + cls);
        } else {
          target = s.findController(cls);
          // Only a text without an object name can reach the persistent scene; a named object must
          // be found in this one.
          if (!target) {
            target = e_.persistent().findController(cls);
            fromPersistent = true;
          }
          if (!target) fail(b.where, "\"" + text + "\": no " + cls + " in the scene");
        }
        // The current size of the list is the index the new listener is about to get, so this has
        // to come before the push_back.
        if (fromPersistent)
          record_->lateWires.push_back(
              {b.o->id(), listIndex, out.size(), op, cls, text, "scene file " + file_ + ": " + b.where});
        out.push_back(Listener::operation(target, op));
        b.o->button->wiring.push_back(text);
      }
    };
    // The numbers 0, 1 and 2 are those LateWire stores and cloneScene() uses to choose the list;
    // all three must agree.
    wireList("onClick", 0, b.o->button->onClick);
    wireList("onDown", 1, b.o->button->onDown);
    wireList("onUp", 2, b.o->button->onUp);
  }

  Engine& e_;
  std::filesystem::path path_;
  std::string file_;
  json styles_ = json::object();
  std::vector<PendingController> controllers_;
  std::vector<PendingButton> buttons_;
  std::unordered_map<std::string, std::vector<GameObject*>> families_;
  bool familiesBuilt_ = false;
  ScenePrototype* record_ = nullptr;
  Budget ownBudget_;
  // Points to the reader's own budget until read() lets a sheet or part share the main one.
  Budget* budget_ = &ownBudget_;
};

std::filesystem::path Engine::scenePath(std::string_view name) const {
  return config_.assetsDir / "scenes" / (std::string(name) + ".json");
}

// Reuses the stored prototype if its files are unchanged, else reads the scene anew. Either way
// the caller gets a copy of its own.
std::unique_ptr<Scene> Engine::buildScene(std::string_view name) {
  // Scene names come from scripts and scene data: keep them plain so they
  // can only name files in the scenes folder.
  if (name.empty() || name.size() > 64) throw SceneError("scene name \"" + std::string(name) + "\" is not valid");
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
      throw SceneError("scene name \"" + std::string(name) + "\" is not valid");
  const auto path = scenePath(name);
  if (!std::filesystem::exists(path))
    throw SceneError("scene \"" + std::string(name) + "\": no scene file " + path.string());
  if (auto it = prototypes_.find(name); it != prototypes_.end() && prototypeCurrent(*it->second))
    return cloneScene(*it->second);
  auto proto = std::make_shared<ScenePrototype>();
  SceneReader reader(*this, path);
  proto->scene = reader.read(name, *proto);
  // Stored only after the whole read has succeeded; if it throws, no half-built prototype is kept.
  prototypes_[std::string(name)] = proto;
  return cloneScene(*proto);
}

bool Engine::prototypeCurrent(const ScenePrototype& proto) const {
  for (const auto& [path, doc] : proto.files) {
    auto it = sceneFiles_.find(path);
    // A different document means the file was parsed again since, perhaps for another scene that
    // shares it, so this prototype was built from older text.
    if (it == sceneFiles_.end() || it->second.doc != doc) return false;
    const FileRead now = readOutsideFile(path, kMaxSceneFileBytes);
    // A file that can no longer be read also counts as changed; the new read that follows then
    // reports the problem.
    if (!now.ok() || now.text != it->second.text) return false;
  }
  return true;
}

// Copies a prototype's objects, then looks up again what had come from the persistent scene, since
// its controllers may have changed after the prototype was read.
std::unique_ptr<Scene> Engine::cloneScene(const ScenePrototype& proto) {
  const Scene& from = *proto.scene;
  auto out = std::make_unique<Scene>(from.name());
  out->engine = this;
  out->file = from.file;
  out->mainAction = from.mainAction;
  out->counters = from.counters;
  std::vector<const GameObject*> originals;
  for (auto& r : from.roots()) originals.push_back(r.get());
  for (auto& t : from.templates()) originals.push_back(t.get());
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // Roots and templates are copied in one call, so `pairs` covers both. The loop below counts on
  // the copies coming back in the order of the originals: the first `roots` of them are roots.
  std::vector<std::unique_ptr<GameObject>> copies = copyObjects(originals, pairs);
  const std::size_t roots = from.roots().size();
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (i < roots)
      out->addRoot(std::move(copies[i]));
    else
      out->addTemplate(std::move(copies[i]));
  }
  // Without this the new scene would number from 1 again and hand out ids the copies already have.
  // If the original's last id was 120, the next object gets 121.
  out->continueIdsAfter(from.lastObjectId());
  for (auto& r : out->roots()) followLanguage(*r);
  for (auto& t : out->templates()) followLanguage(*t);

  // The copy keeps the original's ids: what was found among the objects kept
  // across loads is looked up again by id.
  if (proto.lateRefs.empty() && proto.lateWires.empty()) return out;
  // Ids start at 1, so the table has one place more than the last id and place 0 stays empty.
  std::vector<GameObject*> byId(static_cast<std::size_t>(from.lastObjectId()) + 1, nullptr);
  for (auto& [a, b] : pairs)
    if (b->id_ < byId.size()) byId[b->id_] = b;
  auto objectWithId = [&](std::uint64_t id) { return id < byId.size() ? byId[id] : nullptr; };
  // No match in the persistent scene gives an empty reference here, unlike the listeners below,
  // where it is an error.
  for (const auto& late : proto.lateRefs) {
    GameObject* o = objectWithId(late.object);
    if (o && late.controller < o->controllers_.size())
      late.f->assignRef(*o->controllers_[late.controller], persistent_->findController(late.f->refClass));
  }
  for (const auto& w : proto.lateWires) {
    GameObject* o = objectWithId(w.object);
    if (!o || !o->button) continue;
    Controller* target = persistent_->findController(w.cls);
    if (!target) throw SceneError(w.where + ": \"" + w.text + "\": no " + w.cls + " in the scene");
    auto& list = w.list == 0 ? o->button->onClick : w.list == 1 ? o->button->onDown : o->button->onUp;
    // Replaced in its old place, so the button's listeners keep the order of the file.
    if (w.index < list.size()) list[w.index] = Listener::operation(target, w.op);
  }
  return out;
}

}  // namespace hd

// The scene schema the game prints: every scene file the game ships passes
// it, and what the reader refuses the schema refuses too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/core/game.h"
#include "engine/scene_schema.h"
#include "support/engine_harness.h"

namespace hd {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Checks a document against the part of JSON Schema the scene schema uses;
// collects where it fails.
class Checker {
 public:
  // Only a reference is kept, so the schema must outlive the checker; a temporary must not be
  // passed.
  explicit Checker(const json& root) : root_(root) {}

  // Returns whether v fits s and adds the reasons to errors, with `at` as the slash-separated path
  // to v. A failed keyword on the value itself returns at once, while array items and object
  // entries are all visited so that one run reports every bad one.
  bool check(const json& v, const json& s, const std::string& at) {
    if (s.contains("$ref")) {
      // Dropping the prefix leaves the bare definition name: "#/$defs/x" becomes "x". That name
      // must exist under $defs, since a const json's operator[] does not check for a missing key.
      // Keywords beside the $ref are not looked at.
      const std::string r = s["$ref"].get<std::string>();
      return check(v, root_["$defs"][r.substr(std::string("#/$defs/").size())], at);
    }
    if (s.contains("anyOf")) {
      // Failures inside an alternative are only trial results. They are thrown away whether or not
      // a later one matches, and the errors found before the anyOf are put back.
      std::vector<std::string> saved = errors;
      for (const json& alt : s["anyOf"]) {
        errors.clear();
        if (check(v, alt, at)) {
          errors = saved;
          return true;
        }
      }
      errors = saved;
      return fail(at, "matches none of the choices: " + v.dump().substr(0, 80));
    }
    // Tested before the keywords below, because pattern and minimum convert v and would throw on
    // another type. A schema using them must therefore state the type beside them.
    if (s.contains("type") && !typeOk(v, s["type"])) return fail(at, "wrong type " + v.dump().substr(0, 40));
    if (s.contains("const") && v != s["const"]) return fail(at, "not " + s["const"].dump());
    if (s.contains("enum") && std::find(s["enum"].begin(), s["enum"].end(), v) == s["enum"].end())
      return fail(at, v.dump() + " is not one of the choices");
    // A match anywhere in the text is enough, so a pattern that must cover the whole text needs
    // its own ^ and $.
    if (s.contains("pattern") && !std::regex_search(v.get<std::string>(), std::regex(s["pattern"].get<std::string>())))
      return fail(at, v.dump() + " does not match");
    if (s.contains("minimum") && v.get<double>() < s["minimum"].get<double>()) return fail(at, "too small");
    if (v.is_array()) {
      if (s.contains("minItems") && v.size() < s["minItems"].get<std::size_t>()) return fail(at, "too few items");
      if (s.contains("maxItems") && v.size() > s["maxItems"].get<std::size_t>()) return fail(at, "too many items");
      // In the loop below check stands to the left of `&& ok`, so it still runs after an earlier
      // item has failed; swapped, the first bad item would hide the rest.
      bool ok = true;
      if (s.contains("items"))
        for (std::size_t i = 0; i < v.size(); ++i) ok = check(v[i], s["items"], at + "/" + std::to_string(i)) && ok;
      return ok;
    }
    if (v.is_object()) {
      bool ok = true;
      if (s.contains("required"))
        for (const json& k : s["required"])
          if (!v.contains(k.get<std::string>())) ok = fail(at, "missing " + k.dump());
      // A named property is tried first, then a schema for the other entries, then a plain false.
      // The object form must come before value(), which would throw when converting an object to
      // bool. With no additionalProperties the default is true and an unknown entry passes.
      for (auto& [k, item] : v.items()) {
        if (s.contains("properties") && s["properties"].contains(k))
          ok = check(item, s["properties"][k], at + "/" + k) && ok;
        else if (s.contains("additionalProperties") && s["additionalProperties"].is_object())
          ok = check(item, s["additionalProperties"], at + "/" + k) && ok;
        else if (s.value("additionalProperties", true) == false)
          ok = fail(at, "unknown entry \"" + k + "\"");
      }
      return ok;
    }
    return true;
  }

  // Grows across calls and is not cleared by check, so the tests use a new Checker for each
  // document.
  std::vector<std::string> errors;

 private:
  static bool typeOk(const json& v, const json& t) {
    // A list of types is met by any one of them.
    if (t.is_array()) return std::any_of(t.begin(), t.end(), [&](const json& one) { return typeOk(v, one); });
    const std::string n = t.get<std::string>();
    // A number written 1.0 is parsed as floating point, so it counts as "number" but not
    // "integer", while 1 counts as both. An unknown type name matches nothing.
    return (n == "object" && v.is_object()) || (n == "array" && v.is_array()) || (n == "string" && v.is_string()) ||
           (n == "boolean" && v.is_boolean()) || (n == "null" && v.is_null()) ||
           (n == "integer" && v.is_number_integer()) || (n == "number" && v.is_number());
  }
  // Returns false so that a caller can record the reason and fail in one expression.
  bool fail(const std::string& at, const std::string& what) {
    errors.push_back(at + ": " + what);
    return false;
  }
  const json& root_;
};

json schema() {
  Registry r;
  // The schema is made from the registry, so the controllers must be registered first.
  registerAllControllers(r);
  return sceneSchema(r);
}

TEST(SceneSchema, EveryShippedSceneFilePasses) {
  const json s = schema();
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(HD_ASSETS_DIR) / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path());
    Checker c(s);
    // The last two arguments make a syntax error throw, which fails the test, and let scene files
    // contain comments.
    EXPECT_TRUE(c.check(json::parse(in, nullptr, true, true), s, ""));
    for (const auto& e : c.errors) ADD_FAILURE() << e;
  }
  // Without this, an empty scenes folder would pass with nothing checked.
  EXPECT_GT(files, 0);
}

// A controller split into parts keeps one field and one operation per name:
// a second field of a name would be filled by scene files but never reached by
// the console, which takes the first.
TEST(SceneSchema, EveryFieldAndOperationOfAClassHasANameOfItsOwn) {
  Registry r;
  registerAllControllers(r);
  for (const ClassInfo* c : r.all()) {
    // Two sets, so a field and an operation may share a name; insert reports false only for a
    // repeat within one set.
    std::set<std::string> fields, ops;
    for (const FieldInfo& f : c->fields) EXPECT_TRUE(fields.insert(f.name).second) << c->name << "." << f.name;
    for (const OpInfo& o : c->ops) EXPECT_TRUE(ops.insert(o.name).second) << c->name << "." << o.name;
  }
}

TEST(SceneSchema, WhatTheReaderRefusesTheSchemaRefuses) {
  const struct {
    const char* what;
    const char* object;  // one entry of "objects"
  } cases[] = {
      {"unknown object entry", R"({"name": "A", "colour": "#ffffff"})"},
      {"no name", R"({"pos": [1, 2]})"},
      {"unknown controller", R"({"name": "A", "controllers": ["Nope"]})"},
      {"unknown field", R"({"name": "A", "controllers": [{"class": "HomePlantShop", "fields": {"Speed": 1}}]})"},
      {"field of the wrong type",
       R"({"name": "A", "controllers": [{"class": "HomePlantShop", "fields": {"Mushroom": "x"}}]})"},
      {"unknown controller entry", R"({"name": "A", "controllers": [{"class": "HomePlantShop", "speed": 1}]})"},
      {"unknown button entry", R"({"name": "A", "button": {"onPress": []}})"},
      {"unknown operation", R"({"name": "A", "button": {"onClick": ["HomeController.Fly"]}})"},
      {"bad align", R"({"name": "A", "label": {"align": "middle"}})"},
      {"bad shape", R"({"name": "A", "image": {"shape": "oval"}})"},
      {"bad colour", R"({"name": "A", "image": {"color": "red"}})"},
      {"bad position", R"({"name": "A", "pos": [1]})"},
      {"repeat without a count", R"({"name": "A", "repeat": {"step": [1, 0]}})"},
      {"repeat texts not texts", R"({"name": "A", "repeat": {"count": 1, "texts": [3]}})"},
  };
  const json s = schema();
  // The game gets its own assets folder, so Bad.json never lands among the shipped scenes.
  testing::TempDir assets;
  fs::create_directories(assets.path() / "scenes");
  GameOptions opts;
  opts.assetsDir = assets.path();
  Game game(opts);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same text goes to the checker and to the reader, so both judge one document.
    const std::string text = std::string(R"({"name": "Bad", "objects": [)") + c.object + "]}";
    Checker checker(s);
    EXPECT_FALSE(checker.check(json::parse(text), s, ""));
    // Truncation replaces the previous row's scene, and the stream closes here, before buildScene
    // reads the file.
    std::ofstream(assets.path() / "scenes" / "Bad.json", std::ios::binary | std::ios::trunc) << text;
    // Only a SceneError counts as a refusal; another exception type fails the row.
    EXPECT_THROW(game.engine().buildScene("Bad"), SceneError);
  }
}

}  // namespace
}  // namespace hd

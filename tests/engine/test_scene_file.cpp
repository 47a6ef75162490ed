// Scene files that cannot be used are refused with a message naming the
// file and the entry; the scene that was running stays.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine_fixture.h"

namespace hd {
namespace {

using testing::EngineHarness;

class Helper : public ControllerOf<Helper> {
 public:
  static constexpr const char* kClassName = "Helper";
  static void Describe(ClassBuilder<Helper>&) {}
};

class Crane : public ControllerOf<Crane> {
 public:
  static constexpr const char* kClassName = "Crane";
  static void Describe(ClassBuilder<Crane>& b) {
    HD_FIELDS(b, Crane, target, cargo, load, helper)
    HD_OPS(b, Crane, Lift)
  }
  GameObject* target = nullptr;
  std::vector<GameObject*> cargo;
  int load = 0;
  Helper* helper = nullptr;
  void Lift() {}
};

struct BadFile {
  const char* what;
  std::string scene;  // the file Bad.json
  std::vector<std::string> mentions;
  std::map<std::string, std::string> otherFiles = {};
};

std::string boat(const std::string& inner) {
  return R"({"name": "Bad", "objects": [{"name": "Dock"}, {"name": "Boat", )" + inner + "}]}";
}

TEST(SceneFile, ErrorsNameTheFileAndTheEntry) {
  const BadFile cases[] = {
      {"unknown controller", boat(R"("controllers": ["Nope"])"),
       {"scenes/Bad.json", "object \"Boat\"", "unknown controller \"Nope\""}},
      {"unknown field", boat(R"("controllers": [{"class": "Crane", "fields": {"speed": 3}}])"),
       {"scenes/Bad.json", "object \"Boat\"", "unknown field \"speed\""}},
      {"field of the wrong type", boat(R"("controllers": [{"class": "Crane", "fields": {"load": "heavy"}}])"),
       {"scenes/Bad.json", "object \"Boat\"", "field load", "integer"}},
      {"unknown operation", boat(R"("button": {"onClick": ["Crane.Fly"]}, "controllers": ["Crane"])"),
       {"scenes/Bad.json", "object \"Boat\" button", "unknown operation \"Fly\""}},
      {"unknown controller in wiring", boat(R"("button": {"onDown": ["Ghost.Lift"]})"),
       {"scenes/Bad.json", "object \"Boat\" button", "unknown controller \"Ghost\""}},
      {"wiring to a class absent from the scene", boat(R"("button": {"onClick": ["Crane.Lift"]})"),
       {"scenes/Bad.json", "object \"Boat\" button", "no Crane in the scene"}},
      {"unknown object in wiring", boat(R"("button": {"onClick": ["Nobody/Crane.Lift"]}, "controllers": ["Crane"])"),
       {"scenes/Bad.json", "object \"Boat\" button", "unknown object \"Nobody\""}},
      {"unknown object in a field", boat(R"("controllers": [{"class": "Crane", "fields": {"target": "Nobody"}}])"),
       {"scenes/Bad.json", "object \"Boat\"", "field target", "unknown object \"Nobody\""}},
      {"unknown object in a list field",
       boat(R"("controllers": [{"class": "Crane", "fields": {"cargo": ["Dock", "Nobody"]}}])"),
       {"scenes/Bad.json", "field cargo", "unknown object \"Nobody\""}},
      {"controller field on an object without it",
       boat(R"("controllers": [{"class": "Crane", "fields": {"helper": "Dock"}}])"),
       {"scenes/Bad.json", "field helper", "object \"Dock\" has no Helper"}},
      {"unknown object entry", boat(R"("colour": "#ffffff")"),
       {"scenes/Bad.json", "object \"Boat\"", "unknown entry \"colour\""}},
      {"unknown style", boat(R"("style": "fancy")"), {"scenes/Bad.json", "object \"Boat\"", "unknown style \"fancy\""}},
      {"bad position", boat(R"("pos": "here")"), {"scenes/Bad.json", "object \"Boat\" pos"}},
      {"bad colour", boat(R"("label": {"color": "red"})"), {"scenes/Bad.json", "object \"Boat\" label", "red"}},
      {"unknown top-level entry", R"({"name": "Bad", "objets": []})", {"scenes/Bad.json", "unknown entry \"objets\""}},
      {"bad JSON", R"({"name": "Bad", "objects": [{"name": "Boat",)", {"scenes/Bad.json", "not valid JSON"}},
      {"number too large", boat(R"("pos": [1e999, 0])"), {"scenes/Bad.json", "not valid JSON"}},
      {"not an object", R"([1, 2, 3])", {"scenes/Bad.json", "top level"}},
      {"empty file", "", {"scenes/Bad.json", "not valid JSON"}},
      {"error inside an included part",
       R"({"name": "Bad", "include": ["Bad-part.json"], "objects": []})",
       {"scenes/Bad-part.json", "object \"Raft\"", "unknown controller \"Nope\""},
       {{"Bad-part.json", R"({"objects": [{"name": "Raft", "controllers": ["Nope"]}]})"}}},
      {"include outside the scenes folder", R"({"name": "Bad", "include": ["../secret.json"]})",
       {"scenes/Bad.json", "include", "../secret.json"}},
      {"missing include", R"({"name": "Bad", "include": ["Gone.json"]})",
       {"scenes/Bad.json", "include", "\"Gone.json\": no such file"}},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Crane>();
    h.add<Helper>();
    h.load("Good", R"({"name": "Good", "objects": [{"name": "Quay", "controllers": ["Crane"]}]})");
    h.writeScene("Bad", c.scene);
    for (const auto& [file, text] : c.otherFiles) {
      std::ofstream(h.assets() / "scenes" / file, std::ios::binary) << text;
    }
    Engine& e = h.engine();
    e.frame();

    EXPECT_FALSE(e.loadScene("Bad"));
    for (const std::string& m : c.mentions) EXPECT_NE(e.lastError().find(m), std::string::npos) << e.lastError();
    EXPECT_TRUE(h.world.log.contains(e.lastError()));
    EXPECT_EQ(e.sceneName(), "Good");
    ASSERT_NE(e.find("Quay"), nullptr);
    EXPECT_THROW(e.buildScene("Bad"), SceneError);

    // Asked for asynchronously, the bad file is refused too and the game runs on.
    auto op = e.loadSceneAsync("Bad");
    e.frames(3);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e.sceneName(), "Good");
    EXPECT_EQ(e.loadCount("Bad"), 0);
  }
}

TEST(SceneFile, SceneNamesCannotLeaveTheScenesFolder) {
  EngineHarness h;
  h.writeScene("Good", R"({"name": "Good", "objects": []})");
  const struct {
    const char* name;
    const char* mention;
  } cases[] = {
      {"Missing", "no scene file"}, {"../Good", "not valid"}, {"", "not valid"}, {"a/b", "not valid"},
      {"Good.json", "not valid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(h.engine().loadScene(c.name));
    EXPECT_NE(h.engine().lastError().find(c.mention), std::string::npos) << h.engine().lastError();
    EXPECT_EQ(h.engine().scene(), nullptr);
  }
}

TEST(SceneFile, ReferencesResolveByNameWhenNotGiven) {
  EngineHarness h;
  h.add<Crane>();
  h.add<Helper>();
  h.load("Good", R"({"name": "Good", "objects": [
    {"name": "Quay", "controllers": ["Crane"]},
    {"name": "target"},
    {"name": "cargo", "repeat": {"count": 3}},
    {"name": "Shed", "controllers": ["Helper"]}]})");
  auto* crane = h.engine().findObjectOfType<Crane>();
  ASSERT_NE(crane, nullptr);
  EXPECT_EQ(crane->target, h.engine().find("target"));
  ASSERT_EQ(crane->cargo.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(crane->cargo[i], h.engine().find("cargo[" + std::to_string(i) + "]"));
  EXPECT_EQ(crane->helper, h.engine().findObjectOfType<Helper>());
}

}  // namespace
}  // namespace hd

// Scene files that cannot be used are refused with a message naming the
// file and the entry; the scene that was running stays.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "support/engine_harness.h"
#include "support/scene_dump.h"

namespace hd {
namespace {

using testing::dumpScene;
using testing::EngineHarness;

// Has no fields or operations; it is here so that a Ref<Helper> field has something to find, by
// object or by class.
class Helper : public ControllerOf<Helper> {
 public:
  static constexpr const char* kClassName = "Helper";
  static void Describe(ClassBuilder<Helper>&) {}
};

class Crane : public ControllerOf<Crane> {
 public:
  static constexpr const char* kClassName = "Crane";
  // Scene data can address the names listed here: "load" and "Lift" are accepted, while "speed"
  // and "Fly" in the cases below are refused as unknown.
  static void Describe(ClassBuilder<Crane>& b){HD_FIELDS(b, Crane, target, cargo, load, helper)
                                                   HD_OPS(b, Crane, Lift)} ObjectRef target;
  ObjectList cargo;
  int load = 0;
  Ref<Helper> helper;
  void Lift() {}
};

struct BadFile {
  const char* what;
  std::string scene;  // the file Bad.json
  std::vector<std::string> mentions;
  std::map<std::string, std::string> otherFiles = {};
};

// `inner` holds further entries of Boat, without braces. Dock is there as a valid target, so a
// list naming Dock and Nobody fails for Nobody alone; having no controllers, it also serves as the
// object that has no Helper.
std::string boat(const std::string& inner) {
  return R"({"name": "Bad", "objects": [{"name": "Dock"}, {"name": "Boat", )" + inner + "}]}";
}

TEST(SceneFile, ErrorsNameTheFileAndTheEntry) {
  // The expected strings pin where the blame falls as well as what is wrong. Wiring errors name
  // the object's button, a bad field value names the field, and a fault inside an included or
  // style file names that file: the unknown controller on Raft is reported under
  // scenes/Bad-part.json, not Bad.json. A file that does not exist is blamed on the scene that
  // asked for it, so "Gone.json" is reported under scenes/Bad.json.
  const BadFile cases[] = {
      {"unknown controller",
       boat(R"("controllers": ["Nope"])"),
       {"scenes/Bad.json", "object \"Boat\"", "unknown controller \"Nope\""}},
      {"unknown field",
       boat(R"("controllers": [{"class": "Crane", "fields": {"speed": 3}}])"),
       {"scenes/Bad.json", "object \"Boat\"", "unknown field \"speed\""}},
      {"field of the wrong type",
       boat(R"("controllers": [{"class": "Crane", "fields": {"load": "heavy"}}])"),
       {"scenes/Bad.json", "object \"Boat\"", "field load", "integer"}},
      {"unknown operation",
       boat(R"("button": {"onClick": ["Crane.Fly"]}, "controllers": ["Crane"])"),
       {"scenes/Bad.json", "object \"Boat\" button", "unknown operation \"Fly\""}},
      {"unknown controller in wiring",
       boat(R"("button": {"onDown": ["Ghost.Lift"]})"),
       {"scenes/Bad.json", "object \"Boat\" button", "unknown controller \"Ghost\""}},
      {"wiring to a class absent from the scene",
       boat(R"("button": {"onClick": ["Crane.Lift"]})"),
       {"scenes/Bad.json", "object \"Boat\" button", "no Crane in the scene"}},
      {"unknown role",
       boat(R"("role": "dialog")"),
       {"scenes/Bad.json", "object \"Boat\"", "\"role\" is panel, popup, close or figure"}},
      {"a tab group without a name", boat(R"("tabs": "")"), {"scenes/Bad.json", "object \"Boat\"", "tab group"}},
      {"unknown object in wiring",
       boat(R"("button": {"onClick": ["Nobody/Crane.Lift"]}, "controllers": ["Crane"])"),
       {"scenes/Bad.json", "object \"Boat\" button", "unknown object \"Nobody\""}},
      {"unknown object in a field",
       boat(R"("controllers": [{"class": "Crane", "fields": {"target": "Nobody"}}])"),
       {"scenes/Bad.json", "object \"Boat\"", "field target", "unknown object \"Nobody\""}},
      {"unknown object in a list field",
       boat(R"("controllers": [{"class": "Crane", "fields": {"cargo": ["Dock", "Nobody"]}}])"),
       {"scenes/Bad.json", "field cargo", "unknown object \"Nobody\""}},
      {"controller field on an object without it",
       boat(R"("controllers": [{"class": "Crane", "fields": {"helper": "Dock"}}])"),
       {"scenes/Bad.json", "field helper", "object \"Dock\" has no Helper"}},
      {"unknown object entry",
       boat(R"("colour": "#ffffff")"),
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
      {"include outside the scenes folder",
       R"({"name": "Bad", "include": ["../secret.json"]})",
       {"scenes/Bad.json", "include", "../secret.json"}},
      {"missing include",
       R"({"name": "Bad", "include": ["Gone.json"]})",
       {"scenes/Bad.json", "include", "\"Gone.json\": no such file"}},
      {"style file with objects",
       R"({"name": "Bad", "styleFiles": ["Bad-styles.json"]})",
       {"scenes/Bad-styles.json", "only styles", "objects"},
       {{"Bad-styles.json", R"({"styles": {}, "objects": [{"name": "Raft"}]})"}}},
      {"missing style file",
       R"({"name": "Bad", "styleFiles": ["Gone.json"]})",
       {"scenes/Bad.json", "styleFiles", "\"Gone.json\": no such file"}},
      {"line without an end",
       boat(R"("line": {"from": "Dock"})"),
       {"scenes/Bad.json", "object \"Boat\" line", "\"to\" must name an object"}},
      {"line with an unknown entry",
       boat(R"("line": {"from": "Dock", "to": "Boat", "thickness": 2})"),
       {"scenes/Bad.json", "object \"Boat\" line", "unknown entry \"thickness\""}},
      {"line of no width",
       boat(R"("line": {"from": "Dock", "to": "Boat", "width": 0})"),
       {"scenes/Bad.json", "object \"Boat\" line", "width"}},
      {"repeat texts not one per copy",
       boat(R"("repeat": {"count": 2, "texts": ["a"]})"),
       {"scenes/Bad.json", "object \"Boat\"", "one text per copy"}},
      {"repeat text not a text",
       boat(R"("repeat": {"count": 2, "texts": ["a", 2]})"),
       {"scenes/Bad.json", "object \"Boat\"", "must be texts"}},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Crane>();
    h.add<Helper>();
    // Gives the refusal something to leave alone. This Crane has no target or Helper to find, and
    // the load still has to succeed: a reference the data does not name may stay unresolved
    // without an error.
    h.load("Good", R"({"name": "Good", "objects": [{"name": "Quay", "controllers": ["Crane"]}]})");
    h.writeScene("Bad", c.scene);
    for (const auto& [file, text] : c.otherFiles) {
      // The map key already carries ".json", unlike the name writeScene takes. The temporary
      // stream closes at the end of the statement, so the text is written out before the load
      // reads it.
      std::ofstream(h.assets() / "scenes" / file, std::ios::binary) << text;
    }
    Engine& e = h.engine();
    e.frame();

    EXPECT_FALSE(e.loadScene("Bad"));
    for (const std::string& m : c.mentions) EXPECT_NE(e.lastError().find(m), std::string::npos) << e.lastError();
    EXPECT_TRUE(h.world.log.contains(e.lastError()));
    EXPECT_EQ(e.sceneName(), "Good");
    ASSERT_NE(e.find("Quay"), nullptr);
    // buildScene reports the same fault by throwing, where loadScene returns false and leaves the
    // text in lastError.
    EXPECT_THROW(e.buildScene("Bad"), SceneError);

    // Asked for asynchronously, the bad file is refused too and the game runs on.
    auto op = e.loadSceneAsync("Bad");
    e.frames(3);
    // A refused load stays not done, so code that waits for isDone does not take the failure for a
    // finished load. The three frames give the refusal time to happen.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(e.sceneName(), "Good");
    // Neither refused attempt counts as a load, the direct one above nor the asynchronous one.
    EXPECT_EQ(e.loadCount("Bad"), 0);
  }
}

// Data the checks did not foresee still ends as a scene error naming the file,
// never as a crash, a library exception or a runaway.
TEST(SceneFile, UnforeseenValuesStyleCyclesAndHugeRepeatsAreSceneErrors) {
  // These rows are valid JSON whose values have the wrong type, size or shape. A repeat count is
  // held to 0..1000, so 1000000000 is refused rather than expanded; 99999999999999 is beyond the
  // 32-bit maximum of 2147483647; and styles "a" and "b" naming each other are reported with the
  // whole way round, a -> b -> a.
  const struct {
    const char* what;
    std::string scene;
    std::vector<std::string> mentions;
  } cases[] = {
      {"repeat start that is a text",
       R"({"objects": [{"name": "Net", "repeat": {"count": 2, "first": "x"}}]})",
       {"scenes/Bad.json", "object \"Net\"", "\"first\""}},
      {"numeric name under repeat",
       R"({"objects": [{"name": 7, "repeat": {"count": 2}}]})",
       {"scenes/Bad.json", "\"name\" must be a text"}},
      {"repeat count far too large",
       R"({"objects": [{"name": "Net", "repeat": {"count": 1000000000}}]})",
       {"scenes/Bad.json", "object \"Net\"", "\"count\" must be 0..1000"}},
      {"negative repeat count",
       R"({"objects": [{"name": "Net", "repeat": {"count": -3}}]})",
       {"scenes/Bad.json", "\"count\""}},
      {"style that names itself",
       R"({"styles": {"loop": {"style": "loop"}}, "objects": [{"name": "Net", "style": "loop"}]})",
       {"scenes/Bad.json", "style \"loop\"", "builds on itself"}},
      {"two styles naming each other",
       R"({"styles": {"a": {"style": "b"}, "b": {"style": ["a"]}}, "objects": [{"name": "Net", "style": "a"}]})",
       {"scenes/Bad.json", "builds on itself", "a -> b -> a"}},
      {"style that is not an object",
       R"({"styles": {"plain": 3}, "objects": [{"name": "Net", "style": "plain"}]})",
       {"scenes/Bad.json", "style \"plain\"", "must be an object"}},
      {"integer field beyond 32 bits",
       boat(R"("controllers": [{"class": "Crane", "fields": {"load": 99999999999999}}])"),
       {"scenes/Bad.json", "field load", "32-bit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EngineHarness h;
    h.add<Crane>();
    h.add<Helper>();
    h.writeScene("Bad", c.scene);
    // The handler takes SceneError alone: another exception type leaves the test body and fails
    // it, which is how a library exception slipping through is noticed. Returning normally is a
    // failure too, hence ADD_FAILURE after the call.
    try {
      h.engine().buildScene("Bad");
      ADD_FAILURE() << "read without an error";
    } catch (const SceneError& e) {
      for (const std::string& m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
    }
  }
}

TEST(SceneFile, SceneNamesCannotLeaveTheScenesFolder) {
  EngineHarness h;
  // This file exists, so "Good.json" is turned down for the form of the name, not because nothing
  // is there. "Missing" has a valid form and gets the other message.
  h.writeScene("Good", R"({"name": "Good", "objects": []})");
  const struct {
    const char* name;
    const char* mention;
  } cases[] = {
      {"Missing", "no scene file"}, {"../Good", "not valid"},   {"", "not valid"},
      {"a/b", "not valid"},         {"Good.json", "not valid"},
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
  // The Crane is given no fields, and the objects are named after them: "target" matches one
  // object, "cargo" matches the copies cargo[0] to cargo[2] that the repeat makes. No object is
  // called "helper", so that reference is found by its class.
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

// A page switcher names one page: its tab group in the scene data hides the
// group's other pages, and only those.
TEST(SceneFile, TabGroupsShowOnePageAndLeaveTheRest) {
  EngineHarness h;
  // PageA, PageB and PageC share the group "pages" under Panel, PageC one level deeper; PageZ has
  // the same group name under another top object. Both icons start out shown, so loading alone
  // does not reduce a group to one page.
  h.load("Tabs", R"({"name": "Tabs", "objects": [{"name": "Panel", "children": [
    {"name": "PageA", "tabs": "pages"}, {"name": "PageB", "tabs": "pages", "active": false},
    {"name": "Box", "children": [{"name": "PageC", "tabs": "pages", "active": false}]},
    {"name": "IconA", "tabs": "icons"}, {"name": "IconB", "tabs": "icons"}, {"name": "Title"}]},
    {"name": "Elsewhere", "children": [{"name": "PageZ", "tabs": "pages"}]}]})");
  const auto shown = [&](const char* n) { return h.engine().find(n)->activeSelf(); };
  ShowTab(h.engine().find("PageC"));
  EXPECT_TRUE(shown("PageC")) << "a page nested deeper is still of its group";
  EXPECT_FALSE(shown("PageA"));
  EXPECT_FALSE(shown("PageB"));
  EXPECT_TRUE(shown("IconA") && shown("IconB") && shown("Title")) << "other groups and plain objects stay";
  EXPECT_TRUE(shown("PageZ")) << "a group is the pages under one top object";
  ShowTab(h.engine().find("PageB"));
  EXPECT_TRUE(shown("PageB"));
  EXPECT_FALSE(shown("PageC"));
  // Any page of the group will do as the handle: PageB itself goes too, leaving none of the three
  // shown.
  HideTabs(h.engine().find("PageB"));
  EXPECT_FALSE(shown("PageA") || shown("PageB") || shown("PageC"));
  ShowTab(h.engine().find("Title"));  // a page of no group only shows
  EXPECT_TRUE(shown("IconA") && shown("Title"));
  // A null page must be accepted by both calls; getting to the end without a crash is the check.
  ShowTab(nullptr);
  HideTabs(nullptr);
}

// Styles and repeats are only a shorter spelling: the scene read is the one
// the long spelling gives, field for field.
TEST(SceneFile, StylesAndRepeatsReadAsTheirLongSpelling) {
  EngineHarness h;
  h.add<Crane>();
  h.add<Helper>();
  // "sign" builds on "ink" and Board uses "wide", both defined not here but in the scene that
  // includes this part, so style names have to be resolved over the scene and its parts together.
  h.writeScene("Short-part", R"({
    "styles": {"sign": {"style": "ink", "size": [40, 20], "label": {"size": 18}, "image": {"shape": "rounded"}},
               "badge": {"style": "sign", "active": false, "pos": [5, -7], "image": {"color": "#00ff00"}}},
    "objects": [
      {"name": "Gain", "style": "badge", "repeat": {"count": 3, "texts": ["+1", "+2 {i}", "+5"]}},
      {"name": "Step", "style": "badge", "label": {"text": "n{i}"}, "repeat": {"count": 2, "first": 4, "step": [10, 0]}},
      {"name": "Board", "style": ["sign", "wide"], "label": {"text": "hi", "align": "left"},
       "controllers": [{"class": "Crane", "fields": {"target": "Gain[1]"}}]}]})");
  h.writeScene("Short", R"({"name": "Short", "include": ["Short-part.json"],
    "styles": {"ink": {"label": {"color": "#123456"}}, "wide": {"size": [90, 20]}},
    "objects": [{"name": "Title", "style": "ink", "label": {"text": "T"}}]})");
  // A fragment, not valid JSON by itself: it breaks off inside the quotes of the label text, so
  // each use appends the text and then the closing quote and braces.
  const std::string sign = R"("label": {"color": "#123456", "size": 18, "text": ")";
  const std::string badge = R"("active": false, "size": [40, 20], "image": {"shape": "rounded", "color": "#00ff00"}, )";
  // How the short form works out: "+2 {i}" in copy 1 becomes "+2 1". Step starts at 4 and moves by
  // [10, 0], so Step[4] stays at [5, -7] and Step[5] lies at [15, -7]. The image colour of "badge"
  // joins the shape from "sign" instead of replacing the image. Board lists two styles, and the
  // later one, "wide", decides the size.
  h.writeScene("Long", R"({"name": "Long", "objects": [
      {"name": "Title", "label": {"color": "#123456", "text": "T"}},
      {"name": "Gain[0]", "pos": [5, -7], )" +
                           badge + sign + R"(+1"}},
      {"name": "Gain[1]", "pos": [5, -7], )" +
                           badge + sign + R"(+2 1"}},
      {"name": "Gain[2]", "pos": [5, -7], )" +
                           badge + sign + R"(+5"}},
      {"name": "Step[4]", "pos": [5, -7], )" +
                           badge + sign + R"(n4"}},
      {"name": "Step[5]", "pos": [15, -7], )" +
                           badge + sign + R"(n5"}},
      {"name": "Board", "size": [90, 20], "image": {"shape": "rounded"}, )" +
                           sign + R"(hi", "align": "left"},
       "controllers": [{"class": "Crane", "fields": {"target": "Gain[1]"}}]}]})");
  Engine& e = h.engine();
  const std::string shortDump = dumpScene(*e.buildScene("Short"));
  EXPECT_EQ(shortDump, dumpScene(*e.buildScene("Long")));
  // Two equal dumps could both lack something, so one line is also checked literally. Step[5] is
  // the sixth object, after Title, three Gains and Step[4].
  EXPECT_NE(shortDump.find("Step[5]#6 tag= active=0 pos=[15,-7]"), std::string::npos) << shortDump;
}

// One style file serves several scenes and their parts; a scene's own style of
// the same name wins, and an edited style file is read again.
TEST(SceneFile, StyleFilesAreSharedByScenes) {
  EngineHarness h;
  h.writeScene("Shared", R"({"styles": {
    "close": {"size": [56, 56], "image": {"shape": "circle", "color": "#c0392b"}, "label": {"text": "x"}},
    "note": {"style": "close", "size": [10, 10]}}})");
  h.writeScene("Quay-part", R"({"objects": [{"name": "PartClose", "style": "close"}]})");
  h.writeScene("Quay", R"({"name": "Quay", "styleFiles": ["Shared.json"], "include": ["Quay-part.json"],
    "objects": [{"name": "Close", "style": "close"}, {"name": "Note", "style": "note"}]})");
  // Pier redefines "note" without naming a base, so its Note gets size 30 and no image, while
  // "close" still comes from the shared file.
  h.writeScene("Pier", R"({"name": "Pier", "styleFiles": ["Shared.json"],
    "styles": {"note": {"size": [30, 30]}},
    "objects": [{"name": "Close", "style": "close"}, {"name": "Note", "style": "note"}]})");
  Engine& e = h.engine();
  auto quay = e.buildScene("Quay");
  auto pier = e.buildScene("Pier");
  // PartClose is in the list because an included part must see the style files of the scene that
  // includes it; Quay-part names none itself.
  for (GameObject* o : {quay->find("Close"), quay->find("PartClose"), pier->find("Close")}) {
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->size.x, 56);
    ASSERT_TRUE(o->image && o->label);
    EXPECT_EQ(o->image->shape, Shape::Circle);
    EXPECT_EQ(o->label->text(), "x");
  }
  EXPECT_EQ(quay->find("Note")->size.x, 10) << "a shared style builds on a shared style";
  EXPECT_EQ(pier->find("Note")->size.x, 30) << "the scene's own style wins";
  EXPECT_FALSE(pier->find("Note")->image) << "and replaces the shared one whole";

  h.writeScene("Shared", R"({"styles": {"close": {"size": [40, 40]}, "note": {}}})");
  // Pier's own file has not changed, just the style file it uses. A 56 here would mean that the
  // style text from the first build was reused.
  EXPECT_EQ(e.buildScene("Pier")->find("Close")->size.x, 40);
}

TEST(SceneFile, CopiesOfATemplatePointIntoThemselves) {
  EngineHarness h;
  h.add<Crane>();
  h.add<Helper>();
  // The Helper on Dock stands outside the template and the one on Hook inside it, so the two can
  // be told apart after copying.
  h.load("Yard", R"({"name": "Yard", "objects": [{"name": "Dock", "controllers": ["Helper"]}], "templates": [
    {"name": "Rig", "controllers": ["Crane"], "children": [{"name": "Hook", "controllers": ["Helper"]}]}]})");
  Engine& e = h.engine();
  // Scene data cannot name a template's children; code can.
  GameObject* tmpl = e.scene()->findTemplate("Rig");
  ASSERT_NE(tmpl, nullptr);
  auto* proto = tmpl->get<Crane>();
  proto->target = tmpl->child("Hook");
  proto->helper = tmpl->child("Hook")->get<Helper>();
  proto->cargo = {e.find("Dock"), tmpl->child("Hook")};

  GameObject* rig = e.instantiate(*tmpl);
  ASSERT_NE(rig, nullptr);
  GameObject* hook = rig->child("Hook");
  ASSERT_NE(hook, nullptr);
  auto* crane = rig->get<Crane>();
  EXPECT_EQ(crane->target, hook);
  EXPECT_EQ(crane->helper, hook->get<Helper>());  // not the template's own Helper
  EXPECT_EQ(std::vector<GameObject*>(crane->cargo.begin(), crane->cargo.end()),
            (std::vector<GameObject*>{e.find("Dock"), hook}));
  // References out of the template stay as they are.
  proto->helper = e.find("Dock")->get<Helper>();
  // This copy has a Helper of its own under Hook, yet its reference must still lead to Dock's:
  // redirection depends on where a reference points, not on its type.
  EXPECT_EQ(e.instantiate(*tmpl)->get<Crane>()->helper, e.find("Dock")->get<Helper>());
}

// Loads after the first copy the scene as first read: every copy must be as
// fresh as a read of the file and wired to itself.
class Keeper : public ControllerOf<Keeper> {
 public:
  static constexpr const char* kClassName = "Keeper";
  static void Describe(ClassBuilder<Keeper>& b) { HD_OPS(b, Keeper, Count) }
  int counted = 0;
  void Count() { ++counted; }
};

class Winch : public ControllerOf<Winch> {
 public:
  static constexpr const char* kClassName = "Winch";
  // `keeper` refers to a class that the scene file below does not contain; it is filled from an
  // object kept across loads.
  static void Describe(ClassBuilder<Winch>& b){HD_FIELDS(b, Winch, target, cargo, load, helper, keeper)
                                                   HD_OPS(b, Winch, Lift)} ObjectRef target;
  ObjectList cargo;
  int load = 0;
  Ref<Helper> helper;
  Ref<Keeper> keeper;
  int lifts = 0;  // not a scene field: starts at 0 in every copy
  void Lift() { ++lifts; }
};

TEST(SceneFile, LoadingAgainGivesAFreshSceneWiredToItself) {
  EngineHarness h;
  h.add<Winch>();
  h.add<Helper>();
  h.add<Keeper>();
  Engine& e = h.engine();
  GameObject& hut = e.createObject("Hut");
  auto* first = static_cast<Keeper*>(e.addController(hut, "Keeper"));
  // Hut is not part of the scene file and must survive loads, so that Winch's keeper and the
  // "Keeper.Count" wiring have a target when Yard is loaded.
  e.dontDestroyOnLoad(hut);
  e.dispatch([] {});
  h.writeScene("Yard-part", R"({"objects": [{"name": "cargo", "repeat": {"count": 2}}]})");
  h.load("Yard", R"({"name": "Yard", "include": ["Yard-part.json"], "objects": [
    {"name": "Quay", "controllers": [{"class": "Winch", "fields": {"load": 2}}]},
    {"name": "target", "label": {"text": "ready"}},
    {"name": "Shed", "controllers": ["Helper"]},
    {"name": "LiftButton", "size": [10, 10], "button": {"onClick": ["Winch.Lift", "Keeper.Count"]}}],
    "templates": [{"name": "Crate", "controllers": ["Winch"]}]})");

  // Play with the first copy, then swap the kept-across-loads controller.
  auto* winch = e.findObjectOfType<Winch>();
  ASSERT_NE(winch, nullptr);
  EXPECT_EQ(winch->keeper, first);
  // These changes are made to be lost: a reload that reused this copy, or copied from it, would
  // show load 9, the text "changed" or a hidden Shed.
  winch->load = 9;
  e.find("target")->label->setText("changed");
  e.find("Shed")->SetActive(false);
  ASSERT_TRUE(e.press(*e.find("LiftButton")));
  EXPECT_EQ(winch->lifts, 1);
  EXPECT_EQ(first->counted, 1);
  // The first Keeper goes and another takes its place before the reload, so wiring remembered from
  // the first load would lead to a destroyed controller.
  e.destroy(&hut);
  GameObject& hut2 = e.createObject("Hut2");
  auto* second = static_cast<Keeper*>(e.addController(hut2, "Keeper"));
  e.dontDestroyOnLoad(hut2);
  e.dispatch([] {});
  // An edited part of the scene is read again.
  h.writeScene("Yard-part", R"({"objects": [{"name": "cargo", "repeat": {"count": 3}}]})");

  ASSERT_TRUE(e.loadScene("Yard")) << e.lastError();
  winch = e.findObjectOfType<Winch>();
  ASSERT_NE(winch, nullptr);
  EXPECT_EQ(winch->load, 2);
  EXPECT_EQ(winch->lifts, 0);
  EXPECT_EQ(winch->target, e.find("target"));
  EXPECT_EQ(winch->target->scene(), e.scene());
  EXPECT_EQ(e.find("target")->label->text(), "ready");
  EXPECT_TRUE(e.find("Shed")->activeInHierarchy());
  EXPECT_EQ(winch->helper, e.find("Shed")->get<Helper>());
  // Three where the first load had two: the edit to the included part is noticed although the text
  // of Yard itself is the same.
  ASSERT_EQ(winch->cargo.size(), 3u);
  for (GameObject* c : winch->cargo) EXPECT_EQ(c->scene(), e.scene());
  EXPECT_EQ(winch->keeper, second);
  ASSERT_TRUE(e.press(*e.find("LiftButton")));
  EXPECT_EQ(winch->lifts, 1);
  EXPECT_EQ(second->counted, 1);

  // A copy of the template points into the scene it was copied from.
  GameObject* crate = e.instantiate(*e.find("Crate"));
  ASSERT_NE(crate, nullptr);
  // Crate's Winch names no target or helper in the file, yet its copy has both, found in the scene
  // around the template.
  EXPECT_EQ(crate->get<Winch>()->target, e.find("target"));
  EXPECT_EQ(crate->get<Winch>()->helper, winch->helper);

  // Loading the same text again copies; the wiring still reaches this copy.
  ASSERT_TRUE(e.loadScene("Yard")) << e.lastError();
  // The pointer from the load before belongs to the replaced scene, so it is looked up anew. One
  // press brings the fresh copy's lifts to 1 again, while the Keeper that survived the load goes
  // from 1 to 2.
  winch = e.findObjectOfType<Winch>();
  ASSERT_TRUE(e.press(*e.find("LiftButton")));
  EXPECT_EQ(winch->lifts, 1);
  EXPECT_EQ(second->counted, 2);
}

}  // namespace
}  // namespace hd

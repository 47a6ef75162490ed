// Screen layers and modal objects: the order things are drawn and hit in,
// whatever file they come from, and what an open modal leaves usable.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Update does nothing here. The spawn and removal test needs controllers that override different
// frame methods, so that the updaters and fixedUpdaters lists differ from each other and from the
// full list of controllers.
class Mover : public ControllerOf<Mover> {
 public:
  static constexpr const char* kClassName = "Mover";
  static void Describe(ClassBuilder<Mover>&) {}
  void Update() override {}
};

// The FixedUpdate counterpart of Mover, with an equally empty body. Only its place in the lists
// matters.
class Stepper : public ControllerOf<Stepper> {
 public:
  static constexpr const char* kClassName = "Stepper";
  static void Describe(ClassBuilder<Stepper>&) {}
  void FixedUpdate() override {}
};

// Makes a click visible to a test: Hit logs "hit " and the name of the object that carries this
// controller, and the modal test reads those lines back. Changing the text breaks that parsing.
class Tap : public ControllerOf<Tap> {
 public:
  static constexpr const char* kClassName = "Tap";
  // Scene files reach Hit through this entry, as "Wallet/Tap.Hit" or plain "Tap.Hit" in an onClick
  // list.
  static void Describe(ClassBuilder<Tap>& b) { HD_OPS(b, Tap, Hit) }
  void Hit() { world().log.debug("hit " + gameObject().name); }
};

// Comparing names instead of pointers lets a failed expectation print an order that can be read.
std::vector<std::string> names(const std::vector<GameObject*>& list) {
  std::vector<std::string> out;
  for (const GameObject* o : list) out.push_back(o->name);
  return out;
}

// A main file whose panel comes first, and an included part whose harbour
// figure and hud button come after it: layers, not files, decide.
void writeLayered(EngineHarness& h) {
  // The part is written before Main is loaded, because Main's include needs it on disk. Figure and
  // HudButton share the point (100, 100) on purpose: the pointer finds the button there, while the
  // physics ray finds the figure.
  h.writeScene("Part", R"({"objects": [
    {"name": "Figure", "pos": [100, 100], "size": [80, 80], "collider": {}},
    {"name": "Hud", "layer": "hud", "children": [
      {"name": "HudButton", "pos": [100, 100], "size": [60, 60], "controllers": ["Tap"],
       "button": {"onClick": ["HudButton/Tap.Hit"]}},
      {"name": "Wallet", "pos": [600, 20], "size": [60, 30], "controllers": ["Tap"],
       "button": {"onClick": ["Wallet/Tap.Hit"]}}
    ]},
    {"name": "Toast", "layer": "overlay", "pos": [500, 500], "size": [100, 40]}
  ]})");
  // Panel stands ahead of Ground in the file, so file order alone would put it beneath. It starts
  // inactive, which leaves no modal open until a test activates it.
  h.load("Main", R"({"include": ["Part.json"], "objects": [
    {"name": "Taps", "controllers": ["Tap"]},
    {"name": "Panel", "layer": "panel", "modal": {"live": ["Wallet"]}, "active": false,
     "pos": [300, 300], "size": [500, 400], "image": {"shape": "rect"}, "children": [
      {"name": "Inside", "pos": [0, 0], "size": [100, 50], "controllers": ["Tap"],
       "button": {"onClick": ["Inside/Tap.Hit"]}},
      {"name": "OwnLayer", "layer": "system", "pos": [0, 100], "size": [10, 10]}
    ]},
    {"name": "Ground", "pos": [640, 360], "size": [1280, 720]}
  ]})");
}

TEST(ScreenLayers, OrderFollowsLayersThenTreeOrderAndChildrenInheritTheirParentsLayer) {
  EngineHarness h;
  h.add<Tap>();
  writeLayered(h);
  Engine& e = h.engine();
  // The world layer comes first: Taps and Ground from Main, then Figure from the included part.
  // Hud follows with its children. OwnLayer is a child of Panel but names its own layer, so it
  // leaves its parent and ends up behind Toast. The inactive Panel is listed all the same.
  EXPECT_EQ(names(e.screenOrder()), (std::vector<std::string>{"Taps", "Ground", "Figure", "Hud", "HudButton", "Wallet",
                                                              "Panel", "Inside", "Toast", "OwnLayer"}));
  EXPECT_EQ(e.find("Inside")->screenLayer(), Layer::Panel);
  EXPECT_EQ(e.find("HudButton")->screenLayer(), Layer::Hud);
  EXPECT_EQ(e.find("OwnLayer")->screenLayer(), Layer::System);
  // The order is sorted when the structure changes, not when things show or hide.
  const auto* before = e.screenOrder().data();
  e.find("Panel")->SetActive(true);
  e.frames(3);
  EXPECT_EQ(e.screenOrder().data(), before);
  GameObject& late = e.createObject("Late");
  // The layer is written straight into the field after the object was created, so the scene is
  // told of the change before the order is read again.
  late.layer = Layer::Hud;
  e.scene()->structureChanged();
  const auto order = names(e.screenOrder());
  // Three world objects take 0 to 2 and Hud, HudButton and Wallet take 3 to 5, so the last place
  // of the hud layer is 6 and Panel moves on to 7.
  EXPECT_EQ(order[6], "Late") << "a new hud object joins the end of its layer";
}

// Two objects share the name Dup and are told apart by their x position, 1 or 2. A lookup has to
// give the first one in tree order after each edit.
TEST(ScreenLayers, NameLookupsFollowSpawnsAndRemovalsInTreeOrder) {
  EngineHarness h;
  h.load("Names", R"({"objects": [
    {"name": "Holder"},
    {"name": "Dup", "pos": [1, 0]},
    {"name": "Dup", "pos": [2, 0]}
  ]})");
  Engine& e = h.engine();
  Scene& s = *e.scene();
  GameObject* late = e.find("Dup");
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->localPos.x, 1);
  // Each step looks the name up first, so a stale index would answer.
  GameObject& early = s.addChild(*e.find("Holder"), std::make_unique<GameObject>("Dup"));
  EXPECT_EQ(e.find("Dup"), &early) << "a child of an earlier root comes first in tree order";
  e.destroy(&early);
  EXPECT_EQ(e.find("Dup"), late);
  // With the first Dup gone, the lookup must move on to the second. The pointer is not used again
  // after this call.
  e.destroy(late);
  ASSERT_NE(e.find("Dup"), nullptr);
  EXPECT_EQ(e.find("Dup")->localPos.x, 2);
  GameObject& fresh = e.createObject("Fresh");
  EXPECT_EQ(e.find("Fresh"), &fresh);
  e.destroy(&fresh);
  EXPECT_EQ(e.find("Fresh"), nullptr);
}

// Everything a scene keeps in order, and what its name lookups answer.
struct SceneLists {
  // The lists hold plain pointers, so two snapshots are equal only if the same objects stand in
  // the same places. Compare them only while no object has been destroyed in between.
  std::vector<GameObject*> objects, screen, colliders;
  std::vector<Controller*> controllers, updaters, fixedUpdaters;
  std::vector<std::uint32_t> layerStarts;
  std::vector<GameObject*> found;
  bool operator==(const SceneLists&) const = default;
};

SceneLists listsOf(const Scene& s, const std::vector<std::string>& names) {
  // The values follow the declaration order of the members. Several lists share a type, so a
  // swapped pair would still compile. The two empty braces are layerStarts and found, filled
  // below.
  SceneLists l{s.objects(), s.screenOrder(), s.colliders(), s.controllers(), s.updaters(), s.fixedUpdaters(), {}, {}};
  // The bound is inclusive, so kLayerCount + 1 values are taken.
  for (int k = 0; k <= kLayerCount; ++k) l.layerStarts.push_back(s.layerStart(k));
  for (const std::string& n : names) l.found.push_back(s.find(n));
  return l;
}

// Makes random edits and compares the lists patched in place with those a full sort builds from
// the same tree.
TEST(ScreenLayers, SpawnsAndRemovalsKeepTheOrderAFullSortGives) {
  EngineHarness h;
  h.add<Mover>();
  h.add<Stepper>();
  h.add<Tap>();
  // Cloud and Coin occur in both the scene and the Puff template, so the answer to a name lookup
  // can change with an edit. Tip and Note name their own layers, so one subtree spreads over
  // several layers.
  h.load("Churn", R"({"objects": [
    {"name": "Sky", "controllers": ["Mover"], "children": [{"name": "Cloud", "controllers": ["Mover"]}]},
    {"name": "Bar", "layer": "hud", "children": [
      {"name": "Coin", "collider": {"size": [4, 4]}, "controllers": ["Stepper", "Tap"]},
      {"name": "Note", "layer": "popup", "children": [{"name": "Cloud"}]}
    ]},
    {"name": "Card", "layer": "panel", "controllers": ["Tap"]},
    {"name": "Sea", "collider": {"size": [9, 9]}, "controllers": ["Stepper"]}
  ], "templates": [
    {"name": "Puff", "controllers": ["Mover"], "children": [
      {"name": "Cloud", "collider": {"size": [2, 2]}, "controllers": ["Stepper"]},
      {"name": "Tip", "layer": "overlay", "controllers": ["Mover", "Tap"], "children": [{"name": "Coin"}]}
    ]},
    {"name": "Spark", "layer": "popup", "collider": {"size": [1, 1]}, "controllers": ["Mover"]}
  ]})");
  Engine& e = h.engine();
  Scene& s = *e.scene();
  const std::vector<std::string> names = {"Sky", "Cloud", "Coin", "Note", "Tip", "Puff(Clone)", "Spark(Clone)", "Sea"};
  // The fixed seed repeats the same sequence on every run with the same standard library. Another
  // library may map the numbers to other choices.
  std::mt19937 pick(7);
  for (int step = 0; step < 300; ++step) {
    SCOPED_TRACE(step);
    // A copy, because the edit below changes the scene's own list. Picks come from the objects
    // alive at the start of the step.
    const std::vector<GameObject*> live = s.objects();
    const auto any = [&] { return live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(pick)]; };
    // Of five equally likely values, two spawn a Puff under a random object, one spawns with
    // varying template and parent, and two destroy.
    switch (std::uniform_int_distribution<int>(0, 4)(pick)) {
      case 0:
      case 1:
        e.instantiate(*s.findTemplate("Puff"), any());
        break;
      case 2:
        // Step 3 puts a Spark under a random object, as 3 is odd and divisible by three; step 4
        // makes a Puff with a null parent.
        e.instantiate(*s.findTemplate(step % 2 ? "Spark" : "Puff"), step % 3 ? nullptr : any());
        break;
      default:
        // At six objects or fewer the step destroys nothing, which lets spawns build the tree up
        // again.
        if (live.size() > 6) e.destroy(any());
        break;
    }
    // The engine's order (the scene's and the persistent objects' layers
    // merged) takes the spawn or removal in place.
    const std::vector<GameObject*> patched = e.screenOrder();
    // Each object also stores its own place in the list, so a patch must renumber the objects it
    // shifts.
    for (std::size_t i = 0; i < patched.size(); ++i) ASSERT_EQ(patched[i]->screenIndex(), i) << patched[i]->name;
    // So do the lists the frame updates from.
    const std::vector<Controller*> updates = e.updateOrder(), fixed = e.fixedUpdateOrder();
    if (step % 3 != 2) continue;  // a few edits patched one after the other, then compared
    // Taken by value before structureChanged, so the sort cannot alter what it is compared with.
    const SceneLists kept = listsOf(s, names);
    s.structureChanged();  // the next look sorts everything from the tree
    ASSERT_TRUE(kept == listsOf(s, names));
    ASSERT_EQ(patched, e.screenOrder());
    ASSERT_EQ(updates, e.updateOrder());
    ASSERT_EQ(fixed, e.fixedUpdateOrder());
  }
  // Without this count the test would also pass if each edit caused a full sort.
  EXPECT_GT(e.orderCounts().listPatches, 100u) << "spawns and removals patch the update lists";
}

TEST(ScreenLayers, AnOpenModalTakesEveryTapExceptWhatItKeepsLive) {
  EngineHarness h;
  h.add<Tap>();
  writeLayered(h);
  Engine& e = h.engine();
  // Press and release each get a frame of their own.
  auto tapAt = [&](Vec2 p) {
    e.mouseDown(p);
    e.frame();
    e.mouseUp(p);
    e.frame();
  };
  EXPECT_EQ(e.topModal(), nullptr);
  EXPECT_EQ(e.pointerTarget({100, 100}), e.find("HudButton"));
  e.find("Panel")->SetActive(true);
  EXPECT_EQ(e.topModal(), e.find("Panel"));
  struct Case {
    Vec2 at;
    const char* target;  // null: nothing takes it
  } cases[] = {
      {{100, 100}, nullptr},   // a hud button outside the panel: under the backdrop
      {{300, 300}, "Inside"},  // the panel's own button
      {{600, 20}, "Wallet"},   // kept live by the panel
      {{1200, 700}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target ? c.target : "nothing");
    GameObject* t = e.pointerTarget(c.at);
    EXPECT_EQ(t, c.target ? e.find(c.target) : nullptr);
    // Drops lines left by the press or by an earlier case, so only this tap's hits are counted.
    h.world.log.takeRecent();
    tapAt(c.at);
    std::vector<std::string> hits;
    // The four characters of "hit " are cut off, so "hit Inside" yields "Inside". The comparison
    // wants exactly one name, which also catches a click that fires twice.
    for (const std::string& line : h.world.log.takeRecent())
      if (line.find("hit ") != std::string::npos) hits.push_back(line.substr(line.find("hit ") + 4));
    EXPECT_EQ(hits, c.target ? std::vector<std::string>{c.target} : std::vector<std::string>{});
  }
  EXPECT_FALSE(e.press(*e.find("HudButton"))) << "a press is a player's: it cannot reach beneath";
  EXPECT_TRUE(e.press(*e.find("Wallet")));
  // The physics ray ignores the screen's panels; callers gate on what is open.
  EXPECT_EQ(e.raycast({100, 100}), e.find("Figure"));
  e.find("Panel")->SetActive(false);
  EXPECT_TRUE(e.press(*e.find("HudButton")));
}

TEST(ScreenLayers, TheTopMostOfSeveralOpenModalsRules) {
  EngineHarness h;
  h.add<Tap>();
  // Both modals start open. The buttons carry no Tap themselves; their onClick names the operation
  // without an object, and Taps is the one object that has the controller.
  h.load("Main", R"({"objects": [
    {"name": "Taps", "controllers": ["Tap"]},
    {"name": "Popup", "layer": "popup", "modal": true, "pos": [300, 300], "size": [200, 100], "children": [
      {"name": "PopupButton", "size": [50, 50], "button": {"onClick": ["Tap.Hit"]}}]},
    {"name": "Panel", "layer": "panel", "modal": true, "pos": [300, 300], "size": [600, 400], "children": [
      {"name": "PanelButton", "pos": [-200, 0], "size": [50, 50], "button": {"onClick": ["Tap.Hit"]}}]}
  ]})");
  Engine& e = h.engine();
  EXPECT_EQ(e.topModal(), e.find("Popup")) << "a later file position does not lift a panel over a popup";
  // PanelButton is centred at x 100, left of Popup, which spans 200 to 400. It is refused because
  // of the open modal, not because something covers it.
  EXPECT_FALSE(e.press(*e.find("PanelButton")));
  EXPECT_TRUE(e.press(*e.find("PopupButton")));
  e.find("Popup")->SetActive(false);
  EXPECT_EQ(e.topModal(), e.find("Panel"));
  EXPECT_TRUE(e.press(*e.find("PanelButton")));
}

TEST(ScreenLayers, BadLayerOrModalEntriesAreRejectedWithTheObjectsName) {
  struct Case {
    const char* object;
    const char* message;
  } cases[] = {
      {R"({"name": "A", "layer": "top"})", R"(object "A": "layer" is world, hud, panel, popup, overlay or system)"},
      {R"({"name": "A", "layer": 3})", R"(object "A": "layer" is world)"},
      {R"({"name": "A", "modal": "yes"})", R"(object "A": "modal" is true, false or {"live": [object names]})"},
      {R"({"name": "A", "modal": {"keep": []}})", R"(object "A" modal: unknown entry "keep")"},
      {R"({"name": "A", "modal": {"live": "B"}})", R"(object "A" modal: "live" must be a list of object names)"},
      {R"({"name": "A", "modal": {"live": ["Nobody"]}})", R"(object "A" modal: unknown object "Nobody")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    // A fresh engine for each case, so lastError cannot hold the message of the one before.
    EngineHarness h;
    h.writeScene("Bad", std::string(R"({"objects": [)") + c.object + "]}");
    EXPECT_FALSE(h.engine().loadScene("Bad"));
    // Searched as a substring, so a case may give just the start of a message, as the second one
    // does.
    EXPECT_NE(h.engine().lastError().find(c.message), std::string::npos) << h.engine().lastError();
  }
}

TEST(ScreenLayers, ALayerInAStyleReachesEveryObjectOfThatStyle) {
  EngineHarness h;
  h.load("Main", R"({"styles": {"sheet": {"layer": "popup", "modal": {"live": ["Bar"]}}},
    "objects": [{"name": "Bar", "layer": "hud"}, {"name": "S", "style": "sheet"},
                {"name": "T", "style": "sheet", "modal": true}]})");
  Engine& e = h.engine();
  EXPECT_EQ(e.find("S")->screenLayer(), Layer::Popup);
  // An assertion that stops the test, since the next line dereferences modal.
  ASSERT_TRUE(e.find("S")->modal);
  EXPECT_EQ(e.find("S")->modal->live, std::vector<std::string>{"Bar"});
  ASSERT_TRUE(e.find("T")->modal);
  EXPECT_TRUE(e.find("T")->modal->live.empty()) << "the object's own entry replaces the style's";
}

}  // namespace
}  // namespace hd

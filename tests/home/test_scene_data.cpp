// The scenes as read from their files: every object a controller holds is
// reached by a name of its own, the badge families come out whole, and the
// looks the parts share come from one place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/core/game.h"
#include "engine/scene.h"
#include "support/scene_dump.h"
#include "support/temp_dir.h"

namespace hd {
namespace {

class HomeSceneData : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = game.engine().buildScene("Home");
    ASSERT_NE(scene, nullptr);
  }
  GameObject& obj(const std::string& name) {
    GameObject* o = scene->find(name);
    if (!o) ADD_FAILURE() << "no object " << name;
    return o ? *o : placeholder;
  }
  std::string text(const std::string& name) {
    GameObject& o = obj(name);
    return o.label ? o.label->text() : "<no label>";
  }

  Game game;
  std::unique_ptr<Scene> scene;
  GameObject placeholder{"missing"};
};

// Every object a controller holds (a field or a list entry) is the only
// object of its name in its scene: the scene files, the console and the
// scripts all reach it by that name, and a second one of the same name would
// be wired to whichever the lookup met first.
TEST(SceneData, EveryHeldObjectHasANameOfItsOwn) {
  Game game;
  for (const char* name : {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"}) {
    SCOPED_TRACE(name);
    const auto scene = game.engine().buildScene(name);
    ASSERT_NE(scene, nullptr);
    std::map<std::string, int> named;
    std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
      ++named[o.name];
      for (const auto& c : o.children()) walk(*c);
    };
    for (const auto& r : scene->roots()) walk(*r);
    int held = 0;
    for (Controller* c : scene->controllers())
      for (const FieldInfo& f : c->classInfo().fields) {
        std::vector<const GameObject*> objects;
        if (f.kind == FieldKind::Object) objects.push_back(static_cast<ObjectRef*>(f.addr(*c))->get());
        if (f.kind == FieldKind::ObjectArray)
          for (const ObjectRef& r : *static_cast<ObjectList*>(f.addr(*c))) objects.push_back(r.get());
        for (const GameObject* o : objects) {
          if (!o) continue;
          ++held;
          // A template (a catch, a cloud) is outside the tree: 0 of its name there.
          EXPECT_LE(named[o->name], 1) << c->className() << "." << f.name << " holds \"" << o->name
                                       << "\", a name that is not its own";
        }
      }
    EXPECT_GT(held, 0);
  }
}

TEST_F(HomeSceneData, BadgeFamiliesAreWholeAndInPlace) {
  const struct {
    const char* name;
    const char* text;
    Vec2 pos;
    Vec2 size = {150, 44};
    const char* picture = nullptr;  // the thing drawn after the number
  } cases[] = {
      {"IconFarm1[0]", "+3", {0, -200}, {150, 44}, "Mushroom"},
      {"IconFarm2[6]", "+4", {0, -200}, {150, 44}, "Bellpepper"},
      {"IconFarm3[9]", "+4", {0, -200}, {150, 44}, "Tomato"},
      {"IconSeeds[9]", "+3", {420, 76}, {150, 44}, "BroccoliSeed"},
      // Goods and dishes are named in words from the art table, on wider badges.
      {"IconBuygarnish[5]", "+1 Pickles", {0, 160}, {320, 44}},
      {"IconBuygarnish[10]", "+1 Rice", {0, 160}, {320, 44}},
      {"DishIcon[2]", "+1 Sashimi", {-160, 60}, {400, 36}},
      {"DishIcon[5]", "+1 Sushi", {-160, 60}, {400, 36}},
      {"KitchenIconAddFood[5]", "+30", {160, 60}, {150, 36}, "Food"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = obj(c.name);
    EXPECT_EQ(text(c.name), c.text);
    EXPECT_EQ(o.localPos, c.pos);
    EXPECT_FALSE(o.activeSelf());
    EXPECT_EQ(o.size, c.size);
    const Art* a = c.picture ? game.engine().art().find(c.picture) : nullptr;
    EXPECT_EQ(o.label->picture, a ? a->sprite : "");
    EXPECT_EQ(o.label->pictureBadge, a ? a->badge : "");
  }
  EXPECT_EQ(scene->find("IconFarm1[10]"), nullptr);
  EXPECT_EQ(scene->find("IconBuygarnish[11]"), nullptr);
}

// The screens between days stage the harbour's things as the harbour does:
// each level of gear, stove and plot drawn from the art table, apart from the
// level before it.
TEST(BetweenDaysScenes, DrawTheHarbourThingsFromTheArtTable) {
  Game game;
  const ArtTable& art = game.engine().art();
  const struct {
    const char* scene;
    const char* object;
    const char* key;
  } cases[] = {
      {"Endday", "RodBoat[1]", "Rod2"},
      {"Endday", "Tank[1]", "Tank2"},
      {"Endday", "Engine[1]", "Engine2"},
      {"Endday", "Kitchen[2]", "Stove3"},
      {"Endday", "Getfish[0]", "Bucket"},
      {"Sleep", "FarmBaseLv2", "FarmPlot2"},
      {"Sleep", "FestivalMake", "FestivalTent"},
      {"Load", "CatLoading", "Cat"},
      {"Load", "Kitchen[1]", "Stove2"},
      {"Load", "Engine[0]", "Engine"},
      {"EndFestival", "IconVegetable[9]", "Bellpepper"},
      {"EndFestival", "IconTrophy[1]", "SilverMedal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.object);
    const auto scene = game.engine().buildScene(c.scene);
    ASSERT_NE(scene, nullptr);
    const GameObject* o = scene->find(c.object);
    ASSERT_TRUE(o && o->image);
    const Art* a = art.find(c.key);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(o->image->sprite, a->sprite);
    EXPECT_EQ(o->image->badge, a->badge);
    EXPECT_EQ(o->image->color, a->color);
  }
  // The money counts show the coin beside them, not inside the caption's text.
  for (const auto& [scene, words] : {std::pair{"Endday", "Earned"}, std::pair{"EndFestival", "Money"}}) {
    const auto s = game.engine().buildScene(scene);
    ASSERT_NE(s, nullptr);
    const Label& caption = *s->find("MoneyCaption")->label;
    EXPECT_EQ(caption.text(), words) << scene;
    EXPECT_EQ(caption.picture, art.find("Money")->sprite) << scene;
  }
}

TEST_F(HomeSceneData, ShopsPointAtTheirOwnBadges) {
  const std::string dump = testing::dumpScene(*scene);
  const char* wiring[] = {
      "IconDelMoney=[FarmIconDelMoney[0]#",  // the farm's own, not the top menu's
      "IconDelMoney=[KitchenIconDelMoney[0]#",
      "IconCook=[DishIcon[0]#",
      "IconAddFood=[KitchenIconAddFood[0]#",
      "Mark=FarmMark#",
      "Fish1Text=CageFish1Text#",
  };
  for (const char* w : wiring) EXPECT_NE(dump.find(w), std::string::npos) << w;
  ASSERT_TRUE(obj("SushiOkButton").button);
  EXPECT_EQ(obj("SushiOkButton").button->wiring, std::vector<std::string>{"HomeKitchenshop.CookOk"});
  EXPECT_FALSE(obj("SushiButton").button->interactable);
}

// The farm's label look is one style: changing it there changes every sign
// and badge of the farm and nothing else.
TEST_F(HomeSceneData, FarmLabelLookIsOneEdit) {
  namespace fs = std::filesystem;
  ::hd::testing::TempDir tmp;
  fs::copy(game.options().assetsDir, tmp.path(), fs::copy_options::recursive);
  const fs::path farm = tmp.path() / "scenes" / "Home-farm.json";
  std::ifstream in(farm);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string look = R"("farmLabel": {"style": "light", "label": {"size": 24}})";
  const auto at = text.find(look);
  ASSERT_NE(at, std::string::npos) << "the farm label style moved";
  text.replace(at, look.size(), R"("farmLabel": {"style": "light", "label": {"size": 31}})");
  std::ofstream(farm, std::ios::binary | std::ios::trunc) << text;

  GameOptions opts;
  opts.assetsDir = tmp.path();
  Game edited(opts);
  auto after = edited.engine().buildScene("Home");
  int changed = 0;
  std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
    if (o.label && o.label->fontSize == 31) {
      ++changed;
      const GameObject* root = &o;
      while (root->parent()) root = root->parent();
      EXPECT_TRUE(root->name.rfind("Farm", 0) == 0 || root->name == "HarvestUI" || root->name == "ExchangeUI" ||
                  root->name == "PlantUI")
          << o.name << " under " << root->name;
      EXPECT_EQ(obj(o.name).label->fontSize, 24) << o.name;
    }
    for (const auto& c : o.children()) walk(*c);
  };
  for (const auto& r : after->roots()) walk(*r);
  EXPECT_EQ(changed, 53);
}

}  // namespace
}  // namespace hd

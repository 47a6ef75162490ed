// The art table: one picture and one name per thing, alike things drawn apart.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/art.h"
#include "support/engine_harness.h"

namespace hd {
namespace {

using testing::EngineHarness;

// Reads the whole table in binary mode, so the bytes reach the parser unchanged. A file that
// cannot be opened yields an empty text.
std::string shippedTable() {
  std::ifstream in(std::string(HD_ASSETS_DIR) + "/art.json", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ArtTable, ShippedTableGivesEveryThingItsOwnPictureAndAName) {
  ArtTable t;
  std::string error;
  ASSERT_TRUE(t.parse(shippedTable(), error)) << error;
  // The key is what tells two pictures apart: sprite, red, green, blue and badge. Alpha is left
  // out, so things that differ in alpha alone count as drawn alike.
  std::set<std::tuple<std::string, std::uint8_t, std::uint8_t, std::uint8_t, std::string>> seen;
  for (const auto& [key, a] : t.entries()) {
    SCOPED_TRACE(key);
    // emplace reports false when an equal key is already there, which means an earlier entry has
    // the same picture.
    EXPECT_TRUE(seen.emplace(a.sprite, a.color.r, a.color.g, a.color.b, a.badge).second) << "drawn like another thing";
    // Names are words a player reads, not code names.
    EXPECT_EQ(a.name.find_first_of("_()"), std::string::npos);
  }
  // Names the issue of mixed-up pictures was about.
  EXPECT_EQ(t.name("SeaUrchin"), "Sea urchin");
  EXPECT_EQ(t.name("PickledCucumber"), "Pickles");
  EXPECT_EQ(t.name("Fish1"), "Red fish");
  // Stricter than the loop above: color is left out here, so these two must differ in sprite or
  // badge and not merely in tint.
  EXPECT_NE(t.find("Sashimi")->sprite + t.find("Sashimi")->badge, t.find("Sushi")->sprite + t.find("Sushi")->badge);
}

TEST(ArtTable, LookupsFollowTheTableThroughCopiesAndReparses) {
  ArtTable t;
  std::string error;
  ASSERT_TRUE(t.parse(R"({"Fish1": {"sprite": "F", "name": "Red fish"}, "Rock": {"sprite": "R", "name": "Stone"}})",
                      error))
      << error;
  // Copy construction and assignment are separate paths, so each gets its own copy to check.
  ArtTable copy = t;
  ArtTable assigned;
  assigned = t;
  // A new table in the original: the copies keep their own entries.
  ASSERT_TRUE(t.parse(R"({"Rock": {"sprite": "S", "name": "Gold"}})", error)) << error;
  for (const ArtTable* c : {&copy, &assigned}) {
    EXPECT_EQ(c->name("Fish1"), "Red fish");
    ASSERT_NE(c->find("Rock"), nullptr);
    EXPECT_EQ(c->find("Rock")->sprite, "R");
    // Compares addresses, not contents. A copied lookup that still pointed into the original table
    // could give the right text at first and go stale once that table is parsed again.
    EXPECT_EQ(c->find("Rock"), &c->entries().at("Rock"));  // its own entry, not the original's
  }
  // Parsing replaces the table instead of adding to it. A key that is gone has no entry, and
  // name() falls back to the key itself.
  EXPECT_EQ(t.find("Fish1"), nullptr);
  EXPECT_EQ(t.name("Fish1"), "Fish1");
  EXPECT_EQ(t.name("Rock"), "Gold");
  // A table refused part way still answers for what it read.
  EXPECT_FALSE(t.parse(R"({"A": {"sprite": "a", "name": "Aa"}, "B": 3})", error));
  // "A" comes before the faulty "B" and is kept, while "Rock" from the former table is gone even
  // though this parse failed.
  EXPECT_EQ(t.name("A"), "Aa");
  EXPECT_EQ(t.find("Rock"), nullptr);
}

TEST(ArtTable, BadEntriesAreRefusedNamingTheEntry) {
  // Each text is paired with a fragment its error must contain, so a refusal for some other reason
  // does not pass.
  const std::pair<const char*, const char*> cases[] = {
      {R"([1])", "JSON object"},
      {R"({"Crab": 3})", "\"Crab\" must be an object"},
      {R"({"Crab": {"name": "Crab"}})", "\"Crab\" needs"},
      {R"({"Crab": {"sprite": "🦀", "name": "Crab", "tint": "red"}})", "\"tint\""},
      {R"({"Crab": {"sprite": 1, "name": "Crab"}})", "\"sprite\" must be a text"},
  };
  for (const auto& [text, mention] : cases) {
    SCOPED_TRACE(text);
    ArtTable t;
    std::string error;
    EXPECT_FALSE(t.parse(text, error));
    EXPECT_NE(error.find(mention), std::string::npos) << error;
  }
}

TEST(ArtTable, SceneImagesTakeTheirPictureFromTheTable) {
  EngineHarness h;
  // The table is written first because the scene below refers to its keys while loading.
  std::ofstream(h.assets() / "art.json", std::ios::binary)
      << R"({"GoldOre": {"sprite": "🪨", "tint": "#ffd24a", "badge": "✨", "name": "Gold ore"}})";
  h.load("Mine", R"({"name": "Mine", "objects": [
      {"name": "Nugget", "image": {"art": "GoldOre", "shape": "circle"}},
      {"name": "Plain", "image": {"art": "GoldOre", "color": "#ffffff", "badge": ""}}]})");
  const Image& gold = *h.engine().find("Nugget")->image;
  EXPECT_EQ(gold.sprite, "🪨");
  EXPECT_EQ(gold.badge, "✨");
  // The tint's hex pairs are ff = 255, d2 = 13 * 16 + 2 = 210 and 4a = 4 * 16 + 10 = 74; without
  // an alpha pair the color is opaque.
  EXPECT_EQ(gold.color, (Color{255, 210, 74, 255}));
  EXPECT_EQ(gold.shape, Shape::Circle);
  // Keys written beside "art" win over the table.
  const Image& plain = *h.engine().find("Plain")->image;
  EXPECT_EQ(plain.color, (Color{255, 255, 255, 255}));
  // An empty badge counts as written, so it removes the table's badge instead of falling back to
  // it.
  EXPECT_EQ(plain.badge, "");

  // An unknown key refuses the whole scene, and the message must name both the key and the scene
  // file.
  h.writeScene("Bad", R"({"name": "Bad", "objects": [{"name": "X", "image": {"art": "Unobtainium"}}]})");
  EXPECT_FALSE(h.engine().loadScene("Bad"));
  EXPECT_NE(h.engine().lastError().find("Unobtainium"), std::string::npos) << h.engine().lastError();
  EXPECT_NE(h.engine().lastError().find("scenes/Bad.json"), std::string::npos) << h.engine().lastError();
}

// A price or a gain names its thing by key: the label draws that thing's
// picture after the number, and a copy family lists one thing per copy.
TEST(ArtTable, LabelsPictureTheirThingBesideTheText) {
  EngineHarness h;
  std::ofstream(h.assets() / "art.json", std::ios::binary) << R"({"Money": {"sprite": "🪙", "name": "Coins"},
             "GoldOre": {"sprite": "🪨", "tint": "#ffd24a", "badge": "✨", "name": "Gold ore"},
             "Stone": {"sprite": "🪨", "name": "Stone"}})";
  // The repeat makes Find[0] and Find[1], which take their text and picture from the same position
  // in the two lists.
  h.load("Shop", R"({"name": "Shop", "objects": [
      {"name": "Price", "label": {"text": "100", "picture": "Money"}},
      {"name": "Find", "repeat": {"count": 2, "texts": ["+1", "+2"], "pictures": ["GoldOre", "Stone"]}}]})");
  const Label& price = *h.engine().find("Price")->label;
  EXPECT_EQ(price.text(), "100");
  EXPECT_EQ(price.picture, "🪙");
  const Label& gold = *h.engine().find("Find[0]")->label;
  EXPECT_EQ(gold.text(), "+1");
  EXPECT_EQ(gold.picture, "🪨");
  EXPECT_EQ(gold.pictureBadge, "✨");
  EXPECT_EQ(gold.pictureColor, (Color{255, 210, 74, 255}));
  const Label& stone = *h.engine().find("Find[1]")->label;
  EXPECT_EQ(stone.text(), "+2");
  // Stone has neither badge nor tint in the table, so its label gets an empty badge and opaque
  // white, with nothing carried over from the gold copy before it.
  EXPECT_EQ(stone.pictureBadge, "");
  EXPECT_EQ(stone.pictureColor, (Color{255, 255, 255, 255}));

  // The second scene uses a known key, so what gets it refused is the list itself: one picture for
  // two copies.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"name": "Bad", "objects": [{"name": "X", "label": {"text": "1", "picture": "Unobtainium"}}]})",
       "Unobtainium"},
      {R"({"name": "Bad", "objects": [{"name": "X", "repeat": {"count": 2, "pictures": ["Money"]}}]})", "\"pictures\""},
  };
  for (const auto& [scene, mention] : bad) {
    SCOPED_TRACE(scene);
    h.writeScene("Bad", scene);
    EXPECT_FALSE(h.engine().loadScene("Bad"));
    EXPECT_NE(h.engine().lastError().find(mention), std::string::npos) << h.engine().lastError();
  }
}

}  // namespace
}  // namespace hd

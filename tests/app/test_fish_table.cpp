// A fish is one row of the fish table, its art and its scene entries: for
// every row, each thing the game needs of a fish is there and wired, so a row
// added without its art or scene entries fails here by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/game.h"
#include "engine/scene.h"
#include "state/fish_records.h"
#include "state/store_keys.h"
#include "trip/catalog.h"

namespace hd {
namespace {

Controller* controllerIn(Scene& s, std::string_view cls) {
  for (Controller* c : s.controllers())
    if (c->className() == cls) return c;
  return nullptr;
}

// The object a controller's field holds, or of its list at `index`.
const GameObject* held(Controller* c, const std::string& field, int index = -1) {
  if (!c) return nullptr;
  const FieldInfo* f = c->classInfo().field(field);
  if (!f) return nullptr;
  if (index < 0) return f->kind == FieldKind::Object ? static_cast<ObjectRef*>(f->addr(*c))->get() : nullptr;
  if (f->kind != FieldKind::ObjectArray) return nullptr;
  const auto& list = *static_cast<ObjectList*>(f->addr(*c));
  return static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

TEST(FishTable, EveryFishHasItsFieldsArtAndSceneEntries) {
  Game game;
  const auto home = game.engine().buildScene("Home");
  const auto trip = game.engine().buildScene("Game");
  const auto endday = game.engine().buildScene("Endday");
  ASSERT_TRUE(home && trip && endday);
  Controller* book = controllerIn(*home, "Collection");
  Controller* reel = controllerIn(*trip, "SpinClick");
  Controller* card = controllerIn(*trip, "GameController");
  Controller* sheet = controllerIn(*endday, "EndDayScript");
  ASSERT_TRUE(book && reel && card && sheet);

  for (const FishRecord& f : kFishRecords) {
    const int n = f.number;
    SCOPED_TRACE(std::string(f.stem));
    // The world's records and their keys.
    for (std::string_view key : {f.levelKey, f.weightKey}) EXPECT_NE(World::field("Collection", key), nullptr) << key;
    EXPECT_NE(World::field("GameController", f.enddayKey), nullptr);
    for (std::string_view key : {f.levelKey, f.weightKey, f.enddayKey}) EXPECT_NE(findStoreKey(key), nullptr) << key;
    // Its catch kind, with a weight at every grade of both rods.
    ASSERT_TRUE(isFishKind(f.kind));
    EXPECT_EQ(catchKind(f.kind).species, n);
    for (int rod : {0, 1})
      for (int grade = 0; grade <= 7; ++grade) EXPECT_TRUE(weightRange(f.kind, grade, rod)) << rod << "/" << grade;
    // Its picture and name, and its collection badge class.
    EXPECT_NE(game.engine().art().find(f.stem), nullptr);
    EXPECT_NE(game.engine().registry().find(f.stem), nullptr);
    // The book's page, the catch on the line and its card, the day's count.
    for (const std::string& field : {perFishName("Fish", n), perFishName("FishName", n),
                                     perFishName("Fish", n, "Unknown"), perFishName("Fish", n, "Text"),
                                     perFishName("Fish", n, "WeightText")})
      EXPECT_NE(held(book, field), nullptr) << "Collection." << field;
    EXPECT_NE(held(reel, "c", f.kind), nullptr) << "SpinClick.c[" << f.kind << "]";
    EXPECT_NE(held(card, "FishIcon", f.kind), nullptr) << "GameController.FishIcon[" << f.kind << "]";
    EXPECT_NE(held(sheet, perFishName("FishEndday", n, "Text")), nullptr);
    EXPECT_NE(held(sheet, "Getfish", n), nullptr) << "EndDayScript.Getfish[" << n << "]";
  }
  // Every catch kind is a fish of the table or trash.
  for (int x = 0; x < kCatchKinds; ++x) EXPECT_TRUE(isFishKind(x) != isTrashKind(x)) << x;
}

}  // namespace
}  // namespace hd

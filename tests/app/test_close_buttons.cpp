// Every panel closes with the same button: one look, in the same place
// relative to its panel's top right corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "app/core/game.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace hd {
namespace {

// What a player sees of a close button, as one text to compare.
std::string look(const GameObject& o) {
  std::ostringstream out;
  out << "size " << o.size.x << "x" << o.size.y;
  if (o.image)
    out << " image " << static_cast<int>(o.image->shape) << " #" << int(o.image->color.r) << ","
        << int(o.image->color.g) << "," << int(o.image->color.b) << "," << int(o.image->color.a) << " sprite '"
        << o.image->sprite << "'";
  if (o.label)
    out << " label '" << o.label->text() << "' " << o.label->fontSize << " #" << int(o.label->color.r) << ","
        << int(o.label->color.g) << "," << int(o.label->color.b) << " align " << o.label->align;
  return out.str();
}

// The bars of choices beside the boat close with a cross too, named Back.
bool isCloseButton(const GameObject& o) {
  return o.button &&
         (o.name.find("Close") != std::string::npos || o.name == "SelectBackButton" || o.name == "CatBackButton");
}

TEST(CloseButtons, EveryCloseButtonLooksAlikeAndSitsInItsPanelsCorner) {
  Game game;
  Engine& e = game.engine();
  std::string first;
  int seen = 0;
  for (const char* name : {"Main", "Home", "Load", "Game", "Endday", "Sleep", "EndFestival"}) {
    auto scene = e.buildScene(name);
    for (GameObject* o : scene->objects()) {
      if (!isCloseButton(*o)) continue;
      SCOPED_TRACE(std::string(name) + " " + o->name);
      ++seen;
      if (first.empty()) first = look(*o);
      EXPECT_EQ(look(*o), first);
      // 40 px in from the top and right edges; on the middle line of a strip too low for that.
      const GameObject* panel = o->parent();
      ASSERT_NE(panel, nullptr);
      EXPECT_EQ(o->localPos.x, panel->size.x / 2 - 40);
      EXPECT_EQ(o->localPos.y, std::min(-panel->size.y / 2 + 40, 0.0f));
    }
  }
  EXPECT_GE(seen, 30) << "the close buttons are found by name";
  EXPECT_NE(first.find("label '\xE2\x9C\x95'"), std::string::npos) << first;
}

}  // namespace
}  // namespace hd

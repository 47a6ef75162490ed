/*
 * Assembles the screen from plain engine objects under one root: a backdrop, two texts and a
 * button with its own caption. The title and the caption are set by catalogue id, while the
 * message is shown as passed in.
 */
#include "app/core/scene_error.h"

#include <memory>

#include "engine/engine.h"

namespace hd {

namespace {

// `pos` is a world position, not an offset from the parent: the button's caption repeats the
// button's {640, 500} to sit on its middle.
GameObject& child(GameObject& parent, std::string name, Vec2 pos, Vec2 size) {
  GameObject& o = parent.scene()->addChild(parent, std::make_unique<GameObject>(std::move(name)));
  o.size = size;
  o.setWorldPos(pos);
  return o;
}

Label text(std::string_view s, float size, Color color) {
  Label l;
  l.setText(s);
  l.fontSize = size;
  l.color = color;
  return l;
}

}  // namespace

GameObject& showSceneChangeError(Engine& engine, const std::string& message) {
  constexpr Vec2 kCentre{640, 360};
  constexpr Color kInk{240, 240, 240, 255};
  GameObject& root = engine.createObject("SceneErrorScreen");
  root.size = {1280, 720};
  // Positions are centres: 640 - 1280 / 2 = 0, so the root starts at the left edge.
  root.setWorldPos(kCentre);
  // Covers the screen and takes every pointer: the scene below is stuck.
  root.image = Image{};
  root.image->color = {28, 36, 48, 255};
  root.image->shape = Shape::Rect;
  root.image->raycastTarget = true;

  GameObject& title = child(root, "SceneErrorTitle", {640, 220}, {1100, 60});
  title.label = text("", 40, kInk);
  SetTextId(&title, "error.scene_title");
  GameObject& detail = child(root, "SceneErrorText", {640, 340}, {1100, 160});
  detail.label = text(message, 22, kInk);

  GameObject& back = child(root, "SceneErrorBackButton", {640, 500}, {360, 80});
  back.image = Image{};
  back.image->color = {64, 148, 96, 255};
  back.image->shape = Shape::Rounded;
  back.button = Button{};
  // The handler keeps a reference to the engine, which must outlive the button.
  back.button->onClick.push_back([&engine] { engine.loadScene("Main"); });
  back.button->wiring.push_back("back to the title");
  GameObject& label = child(back, "SceneErrorBackText", {640, 500}, {340, 70});
  label.label = text("", 30, {255, 255, 255, 255});
  SetTextId(&label, "error.scene_back");
  // Shown again so the parts added after the root take its state.
  root.SetActive(false);
  root.SetActive(true);
  return root;
}

}  // namespace hd

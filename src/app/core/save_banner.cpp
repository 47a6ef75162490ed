#include "app/core/save_banner.h"

#include <memory>
#include <string>

#include "engine/engine.h"

namespace hd {

void showSaveBanner(Engine& engine, std::string_view reason, std::string_view reasonId) {
  GameObject* banner = engine.find(kSaveBannerName);
  if (reason.empty()) {
    if (banner) banner->SetActive(false);
    return;
  }
  if (!banner) {
    GameObject& root = engine.createObject(std::string(kSaveBannerName));
    // Just below the scenes' top bars, where the wallet and the day stay readable.
    constexpr Vec2 kAt{640, 100};
    root.size = {960, 48};  // between the two menu columns
    root.setWorldPos(kAt);
    root.layer = Layer::System;
    root.image = Image{};
    root.image->color = {150, 32, 32, 235};
    root.image->shape = Shape::Rounded;
    root.image->raycastTarget = false;
    GameObject& line = root.scene()->addChild(root, std::make_unique<GameObject>(std::string(kSaveBannerName) + "Text"));
    line.size = {940, 44};
    line.setWorldPos(kAt);
    line.label = Label{};
    line.label->fontSize = 24;
    line.label->color = {255, 255, 255, 255};
    engine.dontDestroyOnLoad(root);
    banner = &root;
  }
  if (!banner->children().empty())
    SetTextId(banner->children().front().get(), "save.banner",
              {reasonId.empty() ? TextArgOf("reason", reason) : IdArg("reason", reasonId)});
  // Shown again so its parts take the root's state.
  banner->SetActive(false);
  banner->SetActive(true);
}

}  // namespace hd

#pragma once
// The strip across the top of the screen that says progress can't be saved.
#include <string_view>

namespace hd {

class Engine;

inline constexpr std::string_view kSaveBannerName = "SaveProblemBanner";

// Shows `text` in the banner, or takes the banner away when it is empty. The
// banner stays across scene changes and never takes a tap.
void showSaveBanner(Engine& engine, std::string_view text);

}  // namespace hd

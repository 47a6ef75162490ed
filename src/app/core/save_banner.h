#pragma once
// The strip across the top of the screen that says progress can't be saved.
#include <string_view>

namespace hd {

class Engine;

inline constexpr std::string_view kSaveBannerName = "SaveProblemBanner";

// Shows the banner saying why progress can't be saved (`reason`, as the
// store says it, or its catalogue id `reasonId` when it has one, so it
// follows the language), or takes it away when the reason is empty. The
// banner stays across scene changes and never takes a tap.
void showSaveBanner(Engine& engine, std::string_view reason, std::string_view reasonId = {});

}  // namespace hd

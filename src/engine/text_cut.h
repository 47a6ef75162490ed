#pragma once
// Cutting a text from outside down to a length that can be shown.
#include <cstddef>
#include <string>
#include <string_view>

namespace hd {

// The longest text a label holds: far more than any box shows (the longest
// of the game's own is a few hundred bytes), little enough to lay out at once.
inline constexpr std::size_t kMaxLabelBytes = 2000;

// At most `keep` bytes of `s`, ended at a whole character (at a word when one
// ends near there) and followed by "…"; `s` itself when it is short enough.
inline std::string cutText(std::string_view s, std::size_t keep) {
  if (s.size() <= keep) return std::string(s);
  while (keep > 0 && (static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80) --keep;
  if (keep > 0) {
    const std::size_t space = s.find_last_of(" \n", keep);
    if (space != std::string_view::npos && space >= keep - keep / 4) keep = space;
  }
  std::string out(s.substr(0, keep));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  out += "\xe2\x80\xa6";
  return out;
}

}  // namespace hd

#pragma once
// Cutting a text from outside down to a length that can be shown.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace hd {

// The longest text a label holds: far more than any box shows (the longest
// of the game's own is a few hundred bytes), little enough to lay out at once.
inline constexpr std::size_t kMaxLabelBytes = 2000;

// Whether the character starting at byte `i` is drawn onto the one before it
// (a Thai vowel above or below, a tone mark, a combining accent), or follows
// a Thai vowel written before it: a cut never parts them.
inline bool marksPrevious(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  // After a Thai vowel written before its consonant (U+0E40-U+0E44).
  if (i >= 3 && b(i - 3) == 0xE0 && b(i - 2) == 0xB9 && b(i - 1) >= 0x80 && b(i - 1) <= 0x84) return true;
  // Thai marks: U+0E31, U+0E33-U+0E3A, U+0E47-U+0E4E.
  if (b(i) == 0xE0 && b(i + 1) == 0xB8) return b(i + 2) == 0xB1 || (b(i + 2) >= 0xB3 && b(i + 2) <= 0xBA);
  if (b(i) == 0xE0 && b(i + 1) == 0xB9) return b(i + 2) >= 0x87 && b(i + 2) <= 0x8E;
  // Combining accents (U+0300-U+036F) and variation selectors (U+FE00-U+FE0F).
  return b(i) == 0xCC || (b(i) == 0xCD && b(i + 1) < 0xB0) || (b(i) == 0xEF && b(i + 1) == 0xB8 && b(i + 2) <= 0x8F);
}

// At most `keep` bytes of `s`, ended at a whole character (at a word when one
// ends near there: a space, or one of `wordEnds`, byte offsets ascending,
// where words without spaces between them part) and followed by "…"; `s`
// itself when it is short enough.
inline std::string cutText(std::string_view s, std::size_t keep, std::span<const std::size_t> wordEnds = {}) {
  if (s.size() <= keep) return std::string(s);
  while (keep > 0 && ((static_cast<unsigned char>(s[keep]) & 0xC0) == 0x80 || marksPrevious(s, keep))) --keep;
  if (keep > 0) {
    std::size_t word = s.find_last_of(" \n", keep);
    for (const std::size_t e : wordEnds)
      if (e <= keep && (word == std::string_view::npos || e > word)) word = e;
    if (word != std::string_view::npos && word >= keep - keep / 4) keep = word;
  }
  std::string out(s.substr(0, keep));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
  out += "\xe2\x80\xa6";
  return out;
}

}  // namespace hd

/*
 * Finds word boundaries inside Thai text by giving libthai one unbroken run of Thai code points at
 * a time. The object owns the libthai handle for its whole life, and find() turns the character
 * positions libthai reports back into UTF-8 byte offsets.
 */
#include "app/window/thai_breaks.h"

#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include "app/window/text_runs.h"

namespace hd {

ThaiBreaks::ThaiBreaks(const std::filesystem::path& dictionary) {
  std::error_code ec;
  if (!dictionary.empty() && std::filesystem::is_regular_file(dictionary, ec)) brk_ = th_brk_new(dictionary.c_str());
  // A null path selects libthai's default location; if that fails too, brk_ stays null and find()
  // returns an empty list.
  if (!brk_) brk_ = th_brk_new(nullptr);
}

ThaiBreaks::~ThaiBreaks() {
  if (brk_) th_brk_delete(brk_);
}

std::vector<std::size_t> ThaiBreaks::find(std::string_view text) const {
  std::vector<std::size_t> out;
  if (!brk_) return out;
  // Each run of Thai letters alone, as wide characters with the byte offset
  // each starts at.
  std::vector<thwchar_t> wide;
  std::vector<std::size_t> at;
  std::vector<int> pos;
  auto flush = [&] {
    if (wide.size() > 1) {
      wide.push_back(0);
      pos.resize(wide.size());
      const int n = th_brk_wc_find_breaks(brk_, wide.data(), pos.data(), pos.size());
      for (int k = 0; k < n; ++k) {
        const auto p = static_cast<std::size_t>(pos[static_cast<std::size_t>(k)]);
        // Position 0 and the run's end are dropped. With letters at bytes 2, 5 and 8, position 1
        // gives offset 5.
        if (p > 0 && p < at.size()) out.push_back(at[p]);
      }
    }
    wide.clear();
    at.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t cp = decodeUtf8(text, i);
    if (isThaiCodePoint(cp)) {
      wide.push_back(static_cast<thwchar_t>(cp));
      at.push_back(start);
    } else {
      flush();
    }
  }
  flush();
  return out;
}

}  // namespace hd

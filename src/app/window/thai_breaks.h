#pragma once
// Where a line may break inside Thai text: Thai writes no spaces between
// words, so the word ends come from libthai's dictionary.
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

struct _ThBrk;

namespace hd {

// Where libthai keeps its dictionary on Debian (and in the page's files).
inline constexpr const char* kThaiDictionary = "/usr/share/libthai/thbrk.tri";

class ThaiBreaks {
 public:
  // An empty path: libthai's own default place.
  explicit ThaiBreaks(const std::filesystem::path& dictionary = kThaiDictionary);
  ~ThaiBreaks();
  ThaiBreaks(const ThaiBreaks&) = delete;
  ThaiBreaks& operator=(const ThaiBreaks&) = delete;

  // False when the dictionary did not open: then no break is found inside Thai.
  bool ok() const { return brk_ != nullptr; }
  // Byte offsets into the UTF-8 `text`, ascending, each between two Thai
  // words of one run of Thai letters (never at its ends: spaces and the
  // edges of other scripts are the caller's).
  std::vector<std::size_t> find(std::string_view text) const;

 private:
  _ThBrk* brk_ = nullptr;
};

// Whether a code point is in the Thai block.
inline bool isThaiCodePoint(char32_t cp) { return cp >= 0x0E00 && cp <= 0x0E7F; }

}  // namespace hd

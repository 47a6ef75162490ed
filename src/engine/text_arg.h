#pragma once
// What fills a catalogue text's placeholders; a label keeps the id and these
// so it can be written again in another language.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hd {

// A value for one placeholder: a number, a plain text, or another text's id
// (a thing's name, shown in the same language).
struct TextArg {
  enum class Kind : std::uint8_t { Number, Text, Id };
  std::string name;
  Kind kind = Kind::Text;
  std::int64_t number = 0;
  std::string text;
  friend bool operator==(const TextArg&, const TextArg&) = default;
};
using TextArgs = std::vector<TextArg>;

inline TextArg NumberArg(std::string name, std::int64_t n) {
  return {std::move(name), TextArg::Kind::Number, n, {}};
}
inline TextArg TextArgOf(std::string name, std::string_view text) {
  return {std::move(name), TextArg::Kind::Text, 0, std::string(text)};
}
inline TextArg IdArg(std::string name, std::string_view id) {
  return {std::move(name), TextArg::Kind::Id, 0, std::string(id)};
}

}  // namespace hd

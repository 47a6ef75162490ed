#pragma once
// Outside files built to break a reader: nested past any sane depth, or
// small but exponential once expanded.
#include <cstddef>
#include <string>

namespace hd::testing {

inline std::string deepArray(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// A scene whose objects nest `depth` levels of children.
inline std::string nestedChildren(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "n)" + std::to_string(i) + R"(", "children": [)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return R"({"objects": [)" + s + "]}";
}

// Thirty styles, each naming the one before it twice: 2^30 uses if expanded.
inline std::string doublingStyles() {
  std::string styles = R"("s0": {"size": [1, 1]})";
  for (int i = 1; i <= 30; ++i)
    styles += R"(, "s)" + std::to_string(i) + R"(": {"style": ["s)" + std::to_string(i - 1) + R"(", "s)" +
              std::to_string(i - 1) + R"("]})";
  return R"({"styles": {)" + styles + R"(}, "objects": [{"name": "Net", "style": "s30"}]})";
}

}  // namespace hd::testing

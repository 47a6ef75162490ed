#pragma once
// Numbers as label text, every frame: the same characters std::to_chars
// writes, with a quick path for the small values read-outs show.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace hd {

namespace detail {
inline char* writeDigits(char* first, std::uint64_t v) {
  char tmp[20];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) *first++ = tmp[--n];
  return first;
}
}  // namespace detail

// Like std::to_chars(first, last, v, std::chars_format::fixed, digits).
// A float times 10^digits (digits <= 4) is exact in a double, so rounding
// it to the nearest integer, ties to even, is the correctly rounded decimal
// that to_chars writes.
inline std::to_chars_result writeFixed(char* first, char* last, float v, int digits) {
  constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000};
  if (digits >= 0 && digits <= 4 && std::isfinite(v) && std::fabs(v) < 1e9f && last - first >= 32) {
    const std::uint64_t scale = kScale[digits];
    const double scaled = std::nearbyint(std::fabs(static_cast<double>(v)) * static_cast<double>(scale));
    const auto r = static_cast<std::uint64_t>(scaled);
    char* p = first;
    if (std::signbit(v)) *p++ = '-';
    p = detail::writeDigits(p, r / scale);
    if (digits > 0) {
      *p++ = '.';
      std::uint64_t frac = r % scale;
      for (int i = digits - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + frac % 10);
        frac /= 10;
      }
      p += digits;
    }
    return {p, std::errc()};
  }
  return std::to_chars(first, last, v, std::chars_format::fixed, digits);
}

// Like std::to_chars(first, last, v): the shortest text that reads back as
// the same float. Whole numbers below 100000 print as their digits there
// (fixed is never longer than the exponent form for them).
inline std::to_chars_result writeShortest(char* first, char* last, float v) {
  if (std::isfinite(v) && std::fabs(v) < 100000.f && v == std::trunc(v) && last - first >= 8) {
    char* p = first;
    if (std::signbit(v)) *p++ = '-';
    p = detail::writeDigits(p, static_cast<std::uint64_t>(std::fabs(v)));
    return {p, std::errc()};
  }
  return std::to_chars(first, last, v);
}

}  // namespace hd

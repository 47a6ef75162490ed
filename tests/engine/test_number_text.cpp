// Read-out numbers must print exactly as std::to_chars prints them: console
// expectations and saved screenshots compare the texts.
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include "engine/number_text.h"

namespace hd {
namespace {

std::string reference(float v, int digits) {
  char buf[128];
  auto r = digits < 0 ? std::to_chars(buf, buf + sizeof buf, v)
                      : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
  return std::string(buf, r.ptr);
}

std::string ours(float v, int digits) {
  char buf[128];
  auto r = digits < 0 ? writeShortest(buf, buf + sizeof buf, v) : writeFixed(buf, buf + sizeof buf, v, digits);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(NumberText, EdgeValuesMatchToChars) {
  // Exact ties round to even, negative zero and tiny negatives keep the sign,
  // and values past the quick path fall back.
  const float values[] = {0.f,     -0.f,    0.125f,   0.375f, 2.5f,       3.5f,    0.005f,    -0.004f, 1e-7f,
                          0.9999f, 99.995f, 1.f,      -1.f,   123.456f,   1e9f,    999999.9f, 3e38f,   -2.675f,
                          10000.f, 99999.f, 100000.f, 1e7f,   16777216.f, 0.0625f, 1.f / 3.f, 60.f,    -60.5f};
  for (float v : values)
    for (int d = -1; d <= 6; ++d) EXPECT_EQ(ours(v, d), reference(v, d)) << v << " digits " << d;
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ours(inf, 2), reference(inf, 2));
  EXPECT_EQ(ours(-inf, -1), reference(-inf, -1));
  EXPECT_EQ(ours(std::nanf(""), 1), reference(std::nanf(""), 1));
}

TEST(NumberText, SweepMatchesToChars) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> expo(-20, 32);
  std::uniform_real_distribution<float> mant(-1.f, 1.f);
  for (int i = 0; i < 200000; ++i) {
    const float v = std::ldexp(mant(gen), expo(gen));
    const int d = i % 6 - 1;
    ASSERT_EQ(ours(v, d), reference(v, d)) << v << " digits " << d;
  }
  // Every multiple of 1/64 up to 200: all exact ties of every precision.
  for (int k = -12800; k <= 12800; ++k)
    for (int d = 0; d <= 4; ++d) ASSERT_EQ(ours(k / 64.f, d), reference(k / 64.f, d)) << k << "/64 digits " << d;
}

}  // namespace
}  // namespace hd

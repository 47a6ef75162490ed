// Counters the game adds to stay within 0..int32 maximum.
#include <gtest/gtest.h>

#include <cstdint>

#include "state/counter.h"

namespace hd {
namespace {

TEST(Counter, SaturatesAtTheTopAndStopsAtZero) {
  struct Case {
    int start;
    std::int64_t delta;
    int want;
  };
  const Case cases[] = {
      {2147483600, 100, 2147483647},
      {2147483647, 1, 2147483647},
      {2147483647, 2147483647, 2147483647},
      {5, -3, 2},
      {3, -5, 0},
      {0, -2147483647, 0},
      {-7, 2, 0},  // a damaged store's negative value comes back to 0
      {-2147483647 - 1, 2147483647, 0},
      {41, 1, 42},
  };
  for (const Case& c : cases) {
    int counter = c.start;
    EXPECT_EQ(AddTo(counter, c.delta), c.want) << c.start << " + " << c.delta;
    EXPECT_EQ(counter, c.want);
  }
}

}  // namespace
}  // namespace hd

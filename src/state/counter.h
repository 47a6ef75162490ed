#pragma once
// Every counter the game changes (balances, stock, tallies, days) goes
// through AddTo, so a long game or an edited store cannot wrap a 32-bit
// counter around or push it below zero.
#include <cstdint>
#include <limits>

namespace hd {

inline constexpr int kCounterMax = std::numeric_limits<std::int32_t>::max();

// counter += delta, held to 0..kCounterMax; returns the new value.
constexpr int AddTo(int& counter, std::int64_t delta) {
  const std::int64_t v = static_cast<std::int64_t>(counter) + delta;
  counter = static_cast<int>(v < 0 ? 0 : v > kCounterMax ? kCounterMax : v);
  return counter;
}

}  // namespace hd

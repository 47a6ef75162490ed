/*
 * Draws integers and floats from one shared 64-bit engine, so the seed and the order of calls
 * decide the results. Queued test values are consulted by integer draws only, and each is used up
 * whether it fits or not.
 */
#include "engine/random.h"

#include "engine/log.h"

namespace hd {

int Random::range(int minInclusive, int maxExclusive) {
  if (!rigged_.empty()) {
    int v = rigged_.front();
    rigged_.pop_front();
    // An empty range still accepts its one possible result: range(5, 5) takes a queued 5.
    if (v >= minInclusive && (v < maxExclusive || (maxExclusive <= minInclusive && v == minInclusive))) return v;
    const std::string msg = "rigged value " + std::to_string(v) + " is outside [" + std::to_string(minInclusive) +
                            ", " + std::to_string(maxExclusive) + "); a random value is used";
    if (onBadRig)
      onBadRig(msg);
    else if (log_)
      log_->error(msg);
  }
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening first avoids int overflow, as the full int range spans 4294967295.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps the draw exactly uniform.
  const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  // For span 6 the limit is UINT64_MAX - 3, a multiple of 6, so only the top four values are
  // redrawn.
  std::uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // 24 random bits over [0, 2^24] inclusive, so both ends can come up.
  const std::uint64_t r = next() % ((1u << 24) + 1);
  const double t = static_cast<double>(r) / static_cast<double>(1u << 24);
  return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t);
}

}  // namespace hd

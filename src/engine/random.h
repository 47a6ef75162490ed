#pragma once
// One seedable random source per game. Integer draws exclude their upper
// bound, float draws include both ends. Tests can queue the values the next
// integer draws return (`rig`).
#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <string>

namespace hd {

class Log;

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t s) { engine_.seed(s); }

  // Uniform integer in [minInclusive, maxExclusive). An empty range returns minInclusive.
  int range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);

  // The next integer draws return these values in order. A queued value outside
  // the range asked for is reported through `log` and a random value is used.
  void rig(int value) { rigged_.push_back(value); }
  void clearRig() { rigged_.clear(); }
  std::size_t riggedLeft() const { return rigged_.size(); }
  void setLog(Log* log) { log_ = log; }
  // Where a rigged value that does not fit is reported (the console's error line).
  std::function<void(const std::string&)> onBadRig;

 private:
  std::uint64_t next() { return engine_(); }
  std::mt19937_64 engine_;
  std::deque<int> rigged_;
  Log* log_ = nullptr;
};

}  // namespace hd

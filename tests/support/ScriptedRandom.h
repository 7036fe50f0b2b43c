// A random source for tests: it hands out the scripted results in order, then
// zeros, and records every draw, so a test can check both what was asked for
// and in what order.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/Random.h"

namespace testsupport {

class ScriptedRandom final : public platform::RandomSource {
 public:
  explicit ScriptedRandom(std::vector<int> results = {}) : results_(std::move(results)) {}
  int upTo(int n) override {
    const int result = next_ < results_.size() ? results_[next_++] : 0;
    bounds.push_back(n);
    draws.emplace_back(n, result);
    return result;
  }

  // The bound of each draw.
  std::vector<int> bounds;
  // Each draw as (bound, result).
  std::vector<std::pair<int, int>> draws;

 private:
  std::vector<int> results_;
  std::size_t next_ = 0;
};

}  // namespace testsupport

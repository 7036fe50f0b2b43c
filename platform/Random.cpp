#include "platform/Random.h"

#include "platform/Platform.h"

namespace platform {

namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;

// Reached through a function so that it is made at the first draw, whatever
// the order in which the program's statics are initialised.
Pcg32& builtInSource() {
  static Pcg32 source;
  return source;
}

RandomSource* installedSource = nullptr;

RandomSource& currentSource() { return installedSource != nullptr ? *installedSource : builtInSource(); }

}  // namespace

Pcg32::Pcg32(std::uint64_t seed) { this->seed(seed); }

void Pcg32::seed(std::uint64_t seed) {
  state_ = 0;
  next();
  state_ += seed;
  next();
}

std::uint32_t Pcg32::next() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + kIncrement;
  const auto xorShifted = static_cast<std::uint32_t>(((old >> 18U) ^ old) >> 27U);
  const auto rotation = static_cast<std::uint32_t>(old >> 59U);
  return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

int Pcg32::upTo(int n) {
  if (n <= 0) {
    next();
    return 0;
  }
  // n + 1 fits in 32 bits even for INT_MAX.
  const std::uint32_t range = static_cast<std::uint32_t>(n) + 1U;
  std::uint64_t product = static_cast<std::uint64_t>(next()) * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    // 2^32 mod range: the low parts below it belong to an incomplete last
    // block and would favour small results.
    const std::uint32_t threshold = (0U - range) % range;
    while (low < threshold) {
      product = static_cast<std::uint64_t>(next()) * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(product >> 32U);
}

void seedRandom(std::uint64_t seed) { builtInSource().seed(seed); }

void setRandomSource(RandomSource* source) { installedSource = source; }

}  // namespace platform

int GetRandomUpTo(int n) { return platform::currentSource().upTo(n); }

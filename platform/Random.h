// The one random source of the game. The generator is PCG32 (XSH-RR, 64-bit
// state, O'Neill 2014) with Lemire's unbiased range reduction, so a seed gives
// the same sequence on every machine.
#pragma once

#include <cstdint>

namespace platform {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // 0 to n inclusive; n <= 0 gives 0 and still counts as a draw.
  virtual int upTo(int n) = 0;
};

class Pcg32 final : public RandomSource {
 public:
  explicit Pcg32(std::uint64_t seed = 0x853c49e6748fea9bULL);
  void seed(std::uint64_t seed);
  std::uint32_t next();
  int upTo(int n) override;

 private:
  std::uint64_t state_ = 0;
};

// The generator every `GetRandomUpTo` draws from.
void seedRandom(std::uint64_t seed);
// Replaces the generator (a test's scripted or recording source); nullptr
// restores the built-in one. The caller keeps ownership.
void setRandomSource(RandomSource* source);

}  // namespace platform

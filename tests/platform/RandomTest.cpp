/*
 * Tests the Pcg32 generator and the global GetRandomUpTo entry point. Pcg32 must reproduce a
 * reference sequence for seed 42, restart it on reseeding, and keep upTo in [0, n] without bias,
 * with n of zero or less treated as a range of just 0. GetRandomUpTo forwards each request to a
 * source installed with setRandomSource. With nullptr it uses a built-in generator that seedRandom
 * makes repeatable, so the fixture reinstalls nullptr after each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/Platform.h"
#include "platform/Random.h"

namespace {

using platform::Pcg32;

// The first outputs for seed 42, worked out separately from the reference
// PCG32 algorithm (multiplier 6364136223846793005, increment
// 1442695040888963407, seeding: state 0, step, add seed, step).
constexpr std::uint32_t kSeed42Outputs[] = {0xc2f57bd6, 0x6b07c4a9, 0x72b7b29b,
                                            0x44215383, 0xf5af5ead, 0x68beb632};

TEST(Pcg32, FixedSeedGivesTheReferenceSequence) {
  Pcg32 generator(42);
  for (std::uint32_t expected : kSeed42Outputs) {
    EXPECT_EQ(generator.next(), expected);
  }
}

TEST(Pcg32, ReseedingRestartsTheSequence) {
  Pcg32 generator(7);
  // One draw moves the state first, so a match shows that seed() resets the sequence rather than
  // continuing it.
  generator.next();
  generator.seed(42);
  EXPECT_EQ(generator.next(), kSeed42Outputs[0]);
}

TEST(Pcg32, UpToFollowsTheReferenceReduction) {
  struct Draw {
    int n;
    int expected;
  };
  // Seed 42, one draw after another, from the same reference computation.
  const Draw draws[] = {{6, 5}, {6, 2}, {6, 3}, {99, 26}, {99, 95}, {99, 40}, {0, 0}, {INT_MAX, 1794630635},
                        {1, 0}};
  // All draws share one generator, so each expected value depends on every draw before it;
  // removing or reordering one shifts the rest.
  Pcg32 generator(42);
  for (const Draw& draw : draws) {
    EXPECT_EQ(generator.upTo(draw.n), draw.expected) << "n = " << draw.n;
  }
}

TEST(Pcg32, UpToStaysInRangeAndReachesEveryValue) {
  Pcg32 generator(2024);
  for (int n : {0, -5, INT_MIN, 1, 2, 6, 1000, INT_MAX}) {
    // A negative n is held to the same range as 0; INT_MIN gives top 0, so only 0 may come back.
    const int top = n < 0 ? 0 : n;
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
      const int value = generator.upTo(n);
      ASSERT_GE(value, 0) << "n = " << n;
      ASSERT_LE(value, top) << "n = " << n;
      seen.insert(value);
    }
    // With at most seven possible values and 20000 draws, every value should appear; larger ranges
    // are checked for bounds only.
    if (top <= 6) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(top) + 1) << "n = " << n;
    }
    if (n == INT_MAX) {
      EXPECT_GT(*seen.rbegin(), INT_MAX / 2) << "the top half of the range is never drawn";
    }
  }
}

TEST(Pcg32, NonPositiveRangeStillConsumesADraw) {
  for (int n : {0, -5}) {
    Pcg32 drawn(99);
    Pcg32 stepped(99);
    // upTo with n of zero or less must still advance the state by exactly one step, the same as
    // next().
    drawn.upTo(n);
    stepped.next();
    EXPECT_EQ(drawn.next(), stepped.next()) << "n = " << n;
  }
}

// A range of 3 * 2^29 does not divide 2^32: multiplying without rejection
// gives the results 2 mod 3 a quarter of the draws instead of a third, and
// taking the remainder favours the lowest 2^30 values.
TEST(Pcg32, UpToIsUnbiasedWhenTheRangeDoesNotDivideTheGeneratorsRange) {
  // n is an inclusive bound, so the range holds n + 1 = 3 * 2^29 values.
  const int n = 3 * (1 << 29) - 1;
  const int draws = 60000;
  Pcg32 generator(5);
  int residueTwo = 0;
  int belowTwoThirds = 0;
  for (int i = 0; i < draws; ++i) {
    const int value = generator.upTo(n);
    residueTwo += value % 3 == 2 ? 1 : 0;
    belowTwoThirds += value < (1 << 30) ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(residueTwo) / draws, 1.0 / 3.0, 0.02);
  EXPECT_NEAR(static_cast<double>(belowTwoThirds) / draws, 2.0 / 3.0, 0.02);
}

class RecordingSource final : public platform::RandomSource {
 public:
  int upTo(int n) override {
    asked.push_back(n);
    // Echoing n, or 0 when n is not positive, makes the source's answers easy to tell apart from
    // the built-in generator's.
    return n > 0 ? n : 0;
  }
  std::vector<int> asked;
};

class GlobalRandom : public ::testing::Test {
 protected:
  // The recorders are locals, so leaving one installed would leave a dangling pointer for the next
  // test.
  void TearDown() override { platform::setRandomSource(nullptr); }
};

TEST_F(GlobalRandom, DrawsGoToTheInstalledSourceUntilItIsRemoved) {
  RecordingSource recorder;
  platform::setRandomSource(&recorder);
  EXPECT_EQ(GetRandomUpTo(10), 10);
  EXPECT_EQ(GetRandomUpTo(-3), 0);
  EXPECT_EQ(recorder.asked, (std::vector<int>{10, -3}));

  platform::setRandomSource(nullptr);
  platform::seedRandom(42);
  GetRandomUpTo(6);
  EXPECT_EQ(recorder.asked.size(), 2U);
}

TEST_F(GlobalRandom, SeedingTheBuiltInSourceMakesGetRandomUpToRepeatable) {
  platform::seedRandom(42);
  Pcg32 reference(42);
  // The n values include 0 and INT_MAX, so this checks that the global draw follows Pcg32::upTo
  // step for step.
  for (int n : {6, 6, 0, 99, INT_MAX, 1}) {
    EXPECT_EQ(GetRandomUpTo(n), reference.upTo(n)) << "n = " << n;
  }
}

}  // namespace

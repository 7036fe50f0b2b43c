// Whole floors printed as text and compared with floors checked in under
// tests/fixtures/floors, so that any change to what a seed makes shows up.
// Run with GOLDEN_UPDATE=1 to rewrite them on purpose, then read the diff.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/Random.h"
#include "support/Golden.h"
#include "tests/world/FloorWorldFixture.h"
#include "tools/FloorText.h"

namespace {

// One checked-in floor: the dungeon and floor numbers passed to generate, the seed given both to
// the random source and to floorText, and a line of why that only labels failures in the trace.
struct GoldenFloor {
  int dungeon;
  int floor;
  std::uint64_t seed;
  const char* why;
};

// Each entry names its fixture file as dungeon-floor-seed.txt, so {2, 4, 166, ...} is compared
// with 2-4-166.txt.
const GoldenFloor kFloors[] = {
    {1, 1, 7, "a small floor of the first dungeon"},
    {2, 4, 166, "five rooms and their corridors; one room has swallowed the corridor along its side"},
    {2, 10, 2, "a boss floor: one large room, one monster, traps and no stairs"},
    {3, 12, 3, "an ordinary floor of the third dungeon"},
    {4, 1, 9, "the first floor of an ordinary dungeon: the stairs and no traps"},
};

// Where two texts part: "line n:" with the expected and the actual line.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  // Reads both texts line by line in step; getline drops the newline, so a text with and one
  // without a final newline read alike and end together, which is the case the first return
  // reports.
  std::istringstream e(expected), a(actual);
  std::string expectedLine, actualLine;
  for (int line = 1;; ++line) {
    const bool moreExpected = static_cast<bool>(std::getline(e, expectedLine));
    const bool moreActual = static_cast<bool>(std::getline(a, actualLine));
    if (!moreExpected && !moreActual) return "only in the line endings or the last newline";
    // When only one text runs out, its missing line is shown by a marker and the check below
    // returns at that line.
    if (!moreExpected) expectedLine = "(end of file)";
    if (!moreActual) actualLine = "(end of text)";
    if (!moreExpected || !moreActual || expectedLine != actualLine) {
      return "line " + std::to_string(line) + ":\n  expected " + expectedLine + "\n  got      " + actualLine;
    }
  }
}

using FloorGolden = FloorWorldFixture;

TEST_F(FloorGolden, SeedsMakeTheCheckedInFloors) {
  for (const GoldenFloor& g : kFloors) {
    const std::string name =
        std::to_string(g.dungeon) + "-" + std::to_string(g.floor) + "-" + std::to_string(g.seed) + ".txt";
    SCOPED_TRACE(name + ", " + g.why);
    // Seeding must come before generate, so the floor depends on the seed alone and not on draws
    // made by earlier entries.
    platform::seedRandom(g.seed);
    const FloorPoint start = floor_.generate(g.dungeon, g.floor);
    const std::string actual = floortext::floorText(world(), start, g.seed);
    const std::string path = std::string(TEST_SOURCE_DIR) + "/fixtures/floors/" + name;

    // In update mode each floor is written and the comparison is skipped; binary and trunc keep
    // the file byte for byte equal to actual.
    if (testsupport::goldenUpdateRequested()) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      EXPECT_TRUE(out << actual) << "could not write " << path;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    // An ASSERT ends the whole test here, so the floors after a missing file are neither written
    // nor checked.
    ASSERT_TRUE(in) << path
                    << " is missing; run with GOLDEN_UPDATE=1 to write it, then read it before committing";
    // The whole file as raw bytes, with nothing translated, so it can be compared exactly with the
    // generated text.
    const std::string expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only the first differing line goes into the message, not the two whole floors.
    EXPECT_TRUE(expected == actual)
        << "the floor differs from " << path << ", " << firstDifference(expected, actual)
        << "\nIf the change is intended, run with GOLDEN_UPDATE=1 and read the diff.";
  }
}

}  // namespace

// Prints a generated floor as text, for looking at what the floor generator
// makes of a dungeon, floor and seed.
//
//   print_floor <dungeon 1-4> <floor> <seed>
//
// The floor is plain data: the tool needs no game folder, no pictures and no
// platform session, so it runs anywhere, beside a running game too.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "platform/Random.h"
#include "tools/FloorText.h"

namespace {

constexpr const char* kUsage = "usage: print_floor <dungeon 1-4> <floor 1 or more> <seed>\n";

template <class T>
bool parseWhole(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && at == end;
}

int usageError(const std::string& problem) {
  std::fprintf(stderr, "print_floor: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return usageError("expected a dungeon, a floor and a seed");
  int dungeon = 0;
  int floor = 0;
  std::uint64_t seed = 0;
  if (!parseWhole(argv[1], dungeon) || dungeon < 1 || dungeon > 4) {
    return usageError("the dungeon must be 1, 2, 3 or 4, not \"" + std::string(argv[1]) + "\"");
  }
  if (!parseWhole(argv[2], floor) || floor < 1) {
    return usageError("the floor must be a whole number, 1 or more, not \"" + std::string(argv[2]) + "\"");
  }
  if (!parseWhole(argv[3], seed)) {
    return usageError("the seed must be a whole number from 0 to 2^64 - 1, not \"" + std::string(argv[3]) + "\"");
  }

  // Random numbers draw without the platform started.
  platform::seedRandom(seed);
  try {
    floortext::FloorWorld world;
    const FloorPoint start = world.generate(dungeon, floor);
    std::fputs(floortext::floorText(world.world, start, seed).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "print_floor: %s\n", e.what());
    return 1;
  }
  return 0;
}

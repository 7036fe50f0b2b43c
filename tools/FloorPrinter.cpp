// Prints a generated floor as text, for looking at what the floor generator
// makes of a dungeon, floor and seed.
//
//   print_floor [--assets <game folder>] <dungeon 1-4> <floor> <seed>
//
// The floor map loads catalog pictures, so the tool works in the game's
// working folder, by default the one this build made.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Random.h"
#include "tools/FloorText.h"

namespace {

constexpr const char* kUsage =
    "usage: print_floor [--assets <game folder>] <dungeon 1-4> <floor 1 or more> <seed>\n";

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
  std::filesystem::path assets = GAME_DIR_PATH;
  int first = 1;
  if (argc > 1 && std::string(argv[1]) == "--assets") {
    if (argc < 3) return usageError("--assets needs a folder");
    assets = argv[2];
    first = 3;
  }
  if (argc - first != 3) return usageError("expected a dungeon, a floor and a seed");
  int dungeon = 0;
  int floor = 0;
  std::uint64_t seed = 0;
  if (!parseWhole(argv[first], dungeon) || dungeon < 1 || dungeon > 4) {
    return usageError("the dungeon must be 1, 2, 3 or 4, not \"" + std::string(argv[first]) + "\"");
  }
  if (!parseWhole(argv[first + 1], floor) || floor < 1) {
    return usageError("the floor must be a whole number, 1 or more, not \"" + std::string(argv[first + 1]) +
                      "\"");
  }
  if (!parseWhole(argv[first + 2], seed)) {
    return usageError("the seed must be a whole number from 0 to 2^64 - 1, not \"" +
                      std::string(argv[first + 2]) + "\"");
  }

  std::error_code error;
  std::filesystem::current_path(assets, error);
  if (error) {
    std::fprintf(stderr, "print_floor: cannot work in the game folder %s: %s\n", assets.string().c_str(),
                 error.message().c_str());
    return 1;
  }
  // The platform is not started: pictures load and random numbers draw
  // without it, and starting would take the game's lock on its working
  // folder, so the tool could not run beside a game running there.
  platform::seedRandom(seed);
  int result = 0;
  try {
    floortext::FloorWorld world;
    const FloorPoint start = world.generate(dungeon, floor);
    std::fputs(floortext::floorText(world.context, start, seed).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "print_floor: %s (does %s hold the game's pictures?)\n", e.what(),
                 assets.string().c_str());
    result = 1;
  }
  return result;
}

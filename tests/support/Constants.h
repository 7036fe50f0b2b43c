// Values that many test files use, stated once. A test program is compiled
// in batches of its files (a unity build), where two files defining the same
// name, even each in its own unnamed namespace, would clash.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "platform/KeyCodes.h"
#include "world/items/ItemId.h"

inline constexpr double kPi = std::numbers::pi;
// The camera's pitch over a dungeon floor, as the dungeon scene sets it.
inline constexpr double kDungeonPitch = -5 * kPi / 16;
// The distance of the eye from the screen at which the canvas's 480 rows
// span 60 degrees.
inline const double kD = 240.0 * std::sqrt(3.0);

// The keys of the default keyboard settings.
inline constexpr int kKeyDecide = platform::key::Z;
inline constexpr int kKeyMenu = platform::key::C;

// Items of the catalog the tests hand around.
inline constexpr ItemId kPotion = 0;
inline constexpr ItemId kShield = 2304;
inline constexpr ItemId kSword = 4097;

// The grey the sprite tests draw on.
inline constexpr std::uint32_t kBackground = 0x202020;

// 森 in Shift-JIS: a two-byte character of the event scripts.
inline const std::string kMori = "\x90\x58";

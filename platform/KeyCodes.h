// The key numbering of the settings file (the classic PC keyboard scan codes:
// 1 Escape, 200 Up, 44 Z, ...) and its mapping from the host's key events.
#pragma once

namespace platform {

namespace key {
inline constexpr int Escape = 1;
inline constexpr int A = 30;
inline constexpr int S = 31;
inline constexpr int D = 32;
inline constexpr int Z = 44;
inline constexpr int X = 45;
inline constexpr int C = 46;
inline constexpr int Up = 200;
inline constexpr int Left = 203;
inline constexpr int Right = 205;
inline constexpr int Down = 208;
}  // namespace key

// The settings-file key code of an SDL scancode, or 0 when the key has none.
int keyCodeFromScancode(int scancode);

}  // namespace platform

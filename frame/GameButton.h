// The ten game buttons. Each is bound to one keyboard key and one bit of the
// first game pad by the settings; play reads only these, never raw keys.
#pragma once

enum class GameButton : int {
  Down = 0,
  Left = 1,
  Right = 2,
  Up = 3,
  Decide = 4,
  Cancel = 5,
  Menu = 6,
  TurnPlus = 7,
  TurnMinus = 8,
  Fast = 9,
};

constexpr int kGameButtonCount = 10;

// The index of a button in the per-button tables (hold counters, bindings).
constexpr int buttonIndex(GameButton button) { return static_cast<int>(button); }

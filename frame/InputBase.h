// The two input devices, keyboard and first game pad, each counting per game
// button how many main-loop passes it has been held.
#pragma once

#include <array>

#include "frame/GameButton.h"

class InputBase {
 public:
  virtual ~InputBase() = default;
  // Advances the ten counters; the main loop calls it once per pass.
  virtual void update();
  // Non-zero while the button is down. The base has no device: never down.
  virtual int isDown(int button);

  // Indexed by GameButton: 0 while up, else the passes held (1: pressed now).
  int hold[kGameButtonCount] = {};
};

class KeyBoardEvent final : public InputBase {
 public:
  int isDown(int button) override;

  // The platform's key table, indexed by scan code, refilled on every isDown.
  char keys[256] = {};
};

class GamePadEvent final : public InputBase {
 public:
  int isDown(int button) override;
};

// Keyboard first, pad second.
using InputDevices = std::array<InputBase*, 2>;

// The program's two devices, made on first use and kept until exit.
const InputDevices& inputDevices();
// Replaces both devices with new ones, every counter 0.
void createInputDevices();

// Pressed in this pass on either device.
bool isTrigger(GameButton button);
// Down in this pass on either device.
bool isHeld(GameButton button);
// The cursor auto-repeat: on the first pass, on passes 18, 21, 24, 27 and 30,
// and on every pass from 33 on, on either device.
bool isRepeat(GameButton button);

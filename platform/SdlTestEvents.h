// Drives the real host without a display, a sound card or a pad, for tests:
// drivers that need no device, events put in SDL's queue as the window
// system or a pad would send them, and a pad made in software. Built into a
// library of its own that only the tests link; the game never calls it.
#pragma once

namespace platform::sdltest {

// Makes the next `SdlHost::open` pick the dummy video and audio drivers, and
// take pad input without the window's focus, which the dummy one never has.
// (Shutting SDL down forgets the choice: call it before every open.)
void useDummyDrivers();

// Queues a key press or release by SDL scancode; false when SDL refuses it.
bool pushKey(int scancode, bool down);

// A pad made in software with every game-controller button and axis, for as
// long as it lives; SDL must be running (the host open) while it exists.
// Buttons are numbered as SDL's game controller numbers them (0 A, 1 B, ...,
// 11 to 14 the d-pad).
class VirtualPad {
 public:
  VirtualPad();
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  // The button's state as the pad reports it from the next event pump on.
  bool setButton(int button, bool down);
  // Queues a press or release event of the button, leaving its state alone.
  bool pushButton(int button, bool down);

 private:
  void* joystick_ = nullptr;  // the SDL_Joystick
  int instance_ = -1;
};

}  // namespace platform::sdltest

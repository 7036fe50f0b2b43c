/*
 * Lets tests drive SDL without real devices: it sets driver hints, pushes fake keyboard and
 * controller events into SDL's queue, and makes a software pad. VirtualPad attaches and opens a
 * virtual game-controller device in its constructor, then closes and detaches it in its
 * destructor. Its setButton changes the device's own button state, while pushButton only queues an
 * event.
 */
#include "platform/SdlTestEvents.h"

#include <SDL.h>

namespace platform::sdltest {

void useDummyDrivers() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // The dummy window never has the input focus, without which SDL drops pad
  // presses as meant for another program.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

bool pushKey(int scancode, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  // The keycode is derived from the scancode, so code that reads either field sees the same key.
  event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
  // SDL_PushEvent returns 1 only when the event was queued.
  return SDL_PushEvent(&event) == 1;
}

VirtualPad::VirtualPad() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // Every axis and button bit is set, so the pad declares all of them.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "virtual test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  // On failure joystick_ stays null, so attached() reports false and every button call returns
  // false.
  if (index < 0) return;
  instance_ = SDL_JoystickGetDeviceInstanceID(index);
  joystick_ = SDL_JoystickOpen(index);
  // A device that cannot be opened is detached again, so it is not left attached.
  if (joystick_ == nullptr) SDL_JoystickDetachVirtual(index);
}

VirtualPad::~VirtualPad() {
  if (joystick_ == nullptr) return;
  SDL_JoystickClose(static_cast<SDL_Joystick*>(joystick_));
  // Device indices can shift while the pad lives, so the pad is found again by its instance ID.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == instance_) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
}

bool VirtualPad::setButton(int button, bool down) {
  return joystick_ != nullptr &&
         SDL_JoystickSetVirtualButton(static_cast<SDL_Joystick*>(joystick_), button, down ? 1 : 0) == 0;
}

bool VirtualPad::pushButton(int button, bool down) {
  if (joystick_ == nullptr) return false;
  SDL_Event event{};
  event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  // The event names the pad by instance ID, not by device index.
  event.cbutton.which = instance_;
  event.cbutton.button = static_cast<Uint8>(button);
  event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return SDL_PushEvent(&event) == 1;
}

}  // namespace platform::sdltest

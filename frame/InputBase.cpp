/*
 * Counts, per device and game button, the consecutive update passes a button has been down,
 * reading the keyboard through configured scan codes and the pad through configured bit numbers.
 * The queries combine both devices' counters, and the devices live in one function-local store
 * made on first use.
 */
#include "frame/InputBase.h"

#include <cstdint>
#include <memory>

#include "frame/Config.h"
#include "platform/Platform.h"

namespace {

bool isButton(int button) { return button >= 0 && button < kGameButtonCount; }

struct DeviceStore {
  std::unique_ptr<KeyBoardEvent> keyboard;
  std::unique_ptr<GamePadEvent> pad;
  InputDevices pointers{};
};

DeviceStore& deviceStore() {
  static DeviceStore store;
  return store;
}

int heldCount(int device, GameButton button) {
  return inputDevices()[static_cast<std::size_t>(device)]->hold[buttonIndex(button)];
}

}  // namespace

void InputBase::update() {
  // Held for three passes the counter reads 1, 2, 3; one pass up sets it back to 0.
  for (int i = 0; i < kGameButtonCount; ++i) hold[i] = isDown(i) != 0 ? hold[i] + 1 : 0;
}

int InputBase::isDown(int) { return 0; }

int KeyBoardEvent::isDown(int button) {
  if (!isButton(button)) return 0;
  // The settings file may hold any number; only real scan codes can be down.
  const int code = Config::instance().keyBoard[button];
  if (code < 0 || code > 255) return 0;
  GetKeyStateTable(keys);
  return keys[code] != 0 ? 1 : 0;
}

int GamePadEvent::isDown(int button) {
  if (!isButton(button)) return 0;
  // Bit numbers count from 1 and wrap modulo 32, so 0 names bit 31; widened
  // first so that no setting, however large or negative, overflows.
  const long long number = Config::instance().gamePad[button];
  // Setting 1 gives bit 0, 33 wraps to bit 0 too, and -1 gives ((-2 % 32) + 32) % 32 = 30.
  const auto bit = static_cast<unsigned>(((number - 1) % 32 + 32) % 32);
  const auto state = static_cast<std::uint32_t>(GetPadInputBits(1));
  return (state & (std::uint32_t{1} << bit)) != 0 ? 1 : 0;
}

void createInputDevices() {
  DeviceStore& store = deviceStore();
  store.keyboard = std::make_unique<KeyBoardEvent>();
  store.pad = std::make_unique<GamePadEvent>();
  store.pointers = {store.keyboard.get(), store.pad.get()};
}

const InputDevices& inputDevices() {
  DeviceStore& store = deviceStore();
  // A query made before createInputDevices makes the devices here, so the answer never holds null
  // pointers.
  if (!store.keyboard) createInputDevices();
  return store.pointers;
}

bool isTrigger(GameButton button) {
  if (!isButton(buttonIndex(button))) return false;
  return heldCount(0, button) == 1 || heldCount(1, button) == 1;
}

bool isHeld(GameButton button) {
  if (!isButton(buttonIndex(button))) return false;
  return heldCount(0, button) > 0 || heldCount(1, button) > 0;
}

bool isRepeat(GameButton button) {
  if (!isButton(buttonIndex(button))) return false;
  // Held 18 repeats (18 % 3 is 0), held 17 does not, and from 33 on every pass does.
  auto repeats = [](int held) { return held == 1 || held > 32 || (held > 16 && held % 3 == 0); };
  return repeats(heldCount(0, button)) || repeats(heldCount(1, button));
}

// Any bytes as "Config.ini": every setting kept is within its range, and the
// settings written and read back are the same settings, written the same.
#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "frame/Config.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The settings compared after the round trip; the defaulted == compares every member, both key
// tables included.
struct Settings {
  int version, screenMode, waitVSync, drawSkip, shadow, bgmVolume, seVolume;
  std::array<int, kGameButtonCount> keyBoard, gamePad;
  bool operator==(const Settings&) const = default;
};

Settings settingsOf(const Config& config) {
  Settings s{config.version,
             config.screenMode,
             config.waitVSync,
             config.drawSkip,
             config.shadow,
             config.bgmVolume,
             config.seVolume,
             {},
             {}};
  for (int i = 0; i < kGameButtonCount; ++i) {
    s.keyBoard[static_cast<std::size_t>(i)] = config.keyBoard[i];
    s.gamePad[static_cast<std::size_t>(i)] = config.gamePad[i];
  }
  return s;
}

// Values no file can leave behind, so that a field the second read skipped
// shows.
void scramble(Config& config) {
  // Each key gets its own value -7 - i, so a key read into the wrong slot also shows.
  config.version = config.screenMode = config.waitVSync = config.drawSkip = config.shadow = -7;
  config.bgmVolume = config.seVolume = -7;
  for (int i = 0; i < kGameButtonCount; ++i) config.keyBoard[i] = config.gamePad[i] = -7 - i;
}

bool isSwitch(int value) { return value == 0 || value == 1; }
bool isVolume(int value) { return value >= 0 && value <= 255; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::keepErrorOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Config& config = Config::instance();
  // Defaults first, since Config is one shared instance: a field the bytes leave unset holds its
  // default, not the previous input's value.
  config.setDefaults();
  std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
  config.read(file);
  const Settings read = settingsOf(config);
  // Whatever the bytes hold, the read must leave the version at 19, every switch at 0 or 1 and
  // each volume within 0-255.
  FUZZ_CHECK(read.version == 19);
  FUZZ_CHECK(isSwitch(read.screenMode) && isSwitch(read.waitVSync) && isSwitch(read.drawSkip) &&
             isSwitch(read.shadow));
  FUZZ_CHECK(isVolume(read.bgmVolume) && isVolume(read.seVolume));

  // The written text, read into a scrambled config, must give back the same settings and the same
  // text, so text() and read() agree.
  const std::string written = config.text();
  scramble(config);
  std::istringstream again(written);
  config.read(again);
  FUZZ_CHECK(settingsOf(config) == read);
  FUZZ_CHECK(config.text() == written);
  return 0;
}

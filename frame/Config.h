// The settings of a run: screen mode, frame pacing, shadows, volumes and the
// binding of the game buttons to keyboard keys and game-pad bits. Read from
// "Config.ini" in the working folder on first use, written back at a normal
// end; the file is the only way to change them.
#pragma once

#include <istream>
#include <string>

#include "frame/GameButton.h"

class Config {
 public:
  // The one settings object; the first call after the program starts or
  // after `reset` reads "Config.ini".
  static Config& instance();

  void setDefaults();
  // Reads "Config.ini" over the current fields. Runs on the first use;
  // calling it again re-reads the file (only tests do).
  void load();
  // Reads settings text in the file's form over the current fields, with the
  // same checks and messages as `load`.
  void read(std::istream& in);
  // Back to the state at program start: the file is read again at the next
  // use of `instance`.
  static void reset();
  // Rewrites "Config.ini" whole, in the fixed layout, from the fields.
  void save() const;
  // The fields in the file's form, as `save` writes them.
  std::string text() const;

  int version = 0;     // only 19 is accepted
  int screenMode = 0;  // 0 full screen, 1 window
  int waitVSync = 0;
  int drawSkip = 0;
  int shadow = 0;
  int bgmVolume = 0;  // 0..255, kept in the file but applied nowhere
  int seVolume = 0;   // 0..255, given to every newly loaded sound
  // Indexed by GameButton: a keyboard scan code, and a 1-based pad bit number.
  int keyBoard[kGameButtonCount] = {};
  int gamePad[kGameButtonCount] = {};

 private:
  Config() = default;
  // The object, read or not.
  static Config& object();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  bool read_ = false;
};

// Reads up to and including the next ':' (at most 255 characters) and answers
// whether the text read contains `key`.
bool readConfigKey(std::istream& in, const std::string& key);
// The rest of the current line (at most 255 characters), without its line end.
std::string readConfigValue(std::istream& in);

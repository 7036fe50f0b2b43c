#include "frame/Config.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/store/SafeFile.h"

namespace {

constexpr const char* kFileName = "Config.ini";
constexpr int kVersion = 19;
constexpr std::streamsize kTextCapacity = 256;  // 255 characters and the zero

constexpr const char* kScreenModeWords[] = {"FULLSCREEN", "WINDOW"};
constexpr const char* kSwitchWords[] = {"FALSE", "TRUE"};

// The order of the ten buttons on the "KeyBoard" and "GamePad" lines.
constexpr GameButton kFileOrder[kGameButtonCount] = {
    GameButton::Up,     GameButton::Down, GameButton::Left,     GameButton::Right,     GameButton::Decide,
    GameButton::Cancel, GameButton::Menu, GameButton::TurnPlus, GameButton::TurnMinus, GameButton::Fast,
};

constexpr int kDefaultKeys[kGameButtonCount] = {208, 203, 205, 200, 44, 45, 46, 30, 31, 32};

// A number that does not parse leaves the field as it was (and the stream
// failed, so everything after it reads as missing).
void readNumber(std::istream& in, int& field) {
  int value = 0;
  if (in >> value) field = value;
}

// Finds the first word contained in the value; -1 when neither is.
int matchWord(const std::string& value, const char* const (&words)[2]) {
  for (int i = 0; i < 2; ++i) {
    if (value.find(words[i]) != std::string::npos) return i;
  }
  return -1;
}

void readButtonList(std::istream& in, int (&list)[kGameButtonCount]) {
  for (int k = 0; k < kGameButtonCount; ++k) {
    // Whatever stands between two numbers is skipped through its ':'.
    if (k > 0) readConfigKey(in, "");
    readNumber(in, list[buttonIndex(kFileOrder[k])]);
  }
}

}  // namespace

bool readConfigKey(std::istream& in, const std::string& key) {
  char text[kTextCapacity] = {};
  in.getline(text, kTextCapacity, ':');
  return std::string_view(text).find(key) != std::string_view::npos;
}

std::string readConfigValue(std::istream& in) {
  char text[kTextCapacity] = {};
  in.getline(text, kTextCapacity);
  std::string value(text);
  // The file's lines end in CR LF; the CR is part of the line end, not the value.
  if (!value.empty() && value.back() == '\r') value.pop_back();
  return value;
}

Config& Config::object() {
  static Config config;
  return config;
}

Config& Config::instance() {
  Config& config = object();
  if (!config.read_) config.load();
  return config;
}

void Config::reset() {
  Config& config = object();
  config.setDefaults();
  config.read_ = false;
}

void Config::setDefaults() {
  version = kVersion;
  screenMode = 0;
  waitVSync = 1;
  drawSkip = 1;
  shadow = 1;
  bgmVolume = 200;
  seVolume = 200;
  for (int i = 0; i < kGameButtonCount; ++i) {
    keyBoard[i] = kDefaultKeys[i];
    gamePad[i] = i + 1;
  }
}

namespace {

// A settings file that is there but cannot be used is worth a word: without
// one the player's keys and screen mode would vanish silently at the next end.
void tellDefaultsUsed(const std::string& what, const char* consequence) {
  std::fprintf(stderr, "%s: %s; %s.\n", kFileName, what.c_str(), consequence);
}

constexpr const char* kAllDefaults =
    "all settings are the defaults, and the file is rewritten with them at the end";
constexpr const char* kEarlierDefaults =
    "the settings read before it are back to their defaults, the lines after it still apply";


}  // namespace

void Config::load() {
  read_ = true;
  // A folder opens as a stream that reads nothing, which would be told as a
  // file without its first line.
  std::error_code notThere;
  if (std::filesystem::is_directory(kFileName, notThere)) {
    tellDefaultsUsed("it is a folder, not a settings file",
                     "all settings are the defaults, and they cannot be saved in its place");
    setDefaults();
    return;
  }
  // Binary, so that the same bytes are read on every system; the CR of each
  // line end is dropped by readConfigValue or skipped by the number reads.
  std::ifstream in(kFileName, std::ios::binary);
  if (!in) {
    // No file is the first run: nothing to tell.
    std::error_code ignored;
    if (std::filesystem::exists(kFileName, ignored)) {
      tellDefaultsUsed("the file cannot be read", kAllDefaults);
    }
    setDefaults();
    return;
  }
  read(in);
}

void Config::read(std::istream& in) {
  const auto fallBack = [&](const std::string& what) {
    tellDefaultsUsed(what, kAllDefaults);
    setDefaults();
  };
  // A key not found after a number that failed to read is that number's
  // fault: the failed stream stops the reading there.
  const auto findKey = [&](const char* key, const char* previous) {
    const bool failedBefore = in.fail();
    if (readConfigKey(in, key)) return true;
    fallBack(failedBefore && previous
                 ? std::string("the ") + previous + " line holds something that is not a number"
                 : std::string("no \"") + key + "\" line where one was expected");
    return false;
  };

  if (!findKey("Version", nullptr)) return;
  readNumber(in, version);
  if (!in) {
    fallBack("the Version value is not a number");
    return;
  }
  if (version != kVersion) {
    fallBack("version " + std::to_string(version) + " is not " + std::to_string(kVersion) +
             ", the only version this game reads");
    return;
  }

  // A word that matches neither choice resets everything read so far, yet
  // the lines after it still apply.
  struct WordSetting {
    const char* key;
    int Config::*field;
    const char* const (&words)[2];
  };
  const WordSetting wordSettings[] = {
      {"ScreenMode", &Config::screenMode, kScreenModeWords},
      {"WaitVSync", &Config::waitVSync, kSwitchWords},
      {"DrawSkip", &Config::drawSkip, kSwitchWords},
      {"Shadow", &Config::shadow, kSwitchWords},
  };
  for (const WordSetting& setting : wordSettings) {
    if (!findKey(setting.key, nullptr)) return;
    const std::string value = readConfigValue(in);
    const int choice = matchWord(value, setting.words);
    if (choice >= 0) {
      this->*setting.field = choice;
    } else {
      const std::size_t word = std::min(value.find_first_not_of(" \t"), value.size());
      tellDefaultsUsed(std::string(setting.key) + " \"" + value.substr(word) + "\" is neither " + setting.words[0] +
                           " nor " + setting.words[1],
                       kEarlierDefaults);
      setDefaults();
    }
  }

  for (auto [key, field] :
       {std::pair{"BgmVolume", &Config::bgmVolume}, std::pair{"SeVolume", &Config::seVolume}}) {
    if (!findKey(key, key == std::string_view("SeVolume") ? "BgmVolume" : nullptr)) return;
    readNumber(in, this->*field);
    if (this->*field < 0 || this->*field > 255) {
      fallBack(std::string(key) + " " + std::to_string(this->*field) + " is outside 0 to 255");
      return;
    }
  }

  if (!findKey("KeyBoard", "SeVolume")) return;
  readButtonList(in, keyBoard);
  if (!findKey("GamePad", "KeyBoard")) return;
  readButtonList(in, gamePad);
  if (in.fail()) {
    tellDefaultsUsed("the GamePad list holds something that is not a number",
                     "the pad entries from there on keep their previous values");
  }
}

std::string Config::text() const {
  // CR LF line ends on every system, so the file reads the same everywhere.
  std::string out;
  auto line = [&](const char* label, const std::string& value) {
    out += label;
    out += value;
    out += "\r\n";
  };
  auto list = [](const int(&values)[kGameButtonCount]) {
    std::string joined;
    for (GameButton button : kFileOrder) joined += " : " + std::to_string(values[buttonIndex(button)]);
    return joined;
  };
  // The fields only ever hold 0 or 1 here; anything else writes the first word.
  auto word = [](const char* const(&words)[2], int value) { return std::string(words[value == 1 ? 1 : 0]); };

  line("Version        : ", std::to_string(version));
  line("ScreenMode     : ", word(kScreenModeWords, screenMode));
  line("WaitVSync      : ", word(kSwitchWords, waitVSync));
  line("DrawSkip       : ", word(kSwitchWords, drawSkip));
  line("Shadow         : ", word(kSwitchWords, shadow));
  line("BgmVolume      : ", std::to_string(bgmVolume));
  line("SeVolume       : ", std::to_string(seVolume));
  line("KeyBoard      ", list(keyBoard));
  line("GamePad       ", list(gamePad));
  return out;
}

void Config::save() const {
  const std::string contents = text();
  std::string error;
  if (!platform::replaceFileContents(kFileName, contents.data(), contents.size(), error)) {
    std::fprintf(stderr, "The settings could not be saved to %s (%s); the previous file is kept.\n",
                 kFileName, error.c_str());
  }
}

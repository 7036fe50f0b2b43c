// "Config.ini" as the player sees it: what a run reads from it and what it
// writes back at the end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "frame/Config.h"
#include "support/TempFolder.h"

namespace {

// The nine lines of a file holding every default value, in the order they are read; fileText
// refers to them by index 0 to 8.
const char* const kDefaultLines[] = {
    "Version        : 19",
    "ScreenMode     : FULLSCREEN",
    "WaitVSync      : TRUE",
    "DrawSkip       : TRUE",
    "Shadow         : TRUE",
    "BgmVolume      : 200",
    "SeVolume       : 200",
    "KeyBoard       : 200 : 208 : 203 : 205 : 44 : 45 : 46 : 30 : 31 : 32",
    "GamePad        : 4 : 1 : 2 : 3 : 5 : 6 : 7 : 8 : 9 : 10",
};

// The default file with some lines replaced (by line index); an empty
// replacement drops the line.
std::string fileText(const std::map<int, std::string>& changes = {}) {
  std::string text;
  for (int i = 0; i < 9; ++i) {
    const auto changed = changes.find(i);
    const std::string line = changed == changes.end() ? kDefaultLines[i] : changed->second;
    // Each line ends with CR LF; an empty replacement leaves the line out entirely.
    if (!line.empty()) text += line + "\r\n";
  }
  return text;
}

class ConfigFile : public ::testing::Test {
 protected:
  // Reads `input` (no file when absent) into a settings object as fresh as the
  // one a run starts with, and answers what the run would write back.
  std::string readThenRewrite(const std::optional<std::string>& input) {
    // Cases share one folder, so any file left by the previous case is removed first.
    std::filesystem::remove("Config.ini");
    if (input) std::ofstream("Config.ini", std::ios::binary) << *input;
    Config& config = Config::instance();
    // Every field is zeroed first, so a value that load leaves untouched shows up as 0 in the
    // rewrite, as the pad-list case expects.
    config.version = config.screenMode = config.waitVSync = config.drawSkip = config.shadow = 0;
    config.bgmVolume = config.seVolume = 0;
    for (int i = 0; i < kGameButtonCount; ++i) config.keyBoard[i] = config.gamePad[i] = 0;
    config.load();
    // Saving straight after loading makes the returned text show exactly what load kept.
    config.save();
    return testsupport::fileContents("Config.ini");
  }

  testsupport::TempFolder folder;
};

TEST_F(ConfigFile, ReadsAndRewritesTheFile) {
  const std::map<int, std::string> everyValueChanged = {
      {1, "ScreenMode     : WINDOW"},
      {2, "WaitVSync      : FALSE"},
      {3, "DrawSkip       : FALSE"},
      {4, "Shadow         : FALSE"},
      {5, "BgmVolume      : 0"},
      {6, "SeVolume       : 255"},
      {7, "KeyBoard       : 17 : 31 : 30 : 32 : 57 : 1 : 15 : 16 : 18 : 42"},
      {8, "GamePad        : 1 : 2 : 3 : 4 : 32 : 0 : 11 : 12 : 13 : 14"},
  };
  struct Case {
    const char* name;
    std::optional<std::string> input;
    std::string expected;
  };
  // Per these cases, a wrong version, an out-of-range volume, a non-number in a single-value line
  // or a missing line give all defaults. An unknown word resets only the lines read before it, and
  // a non-number in the pad list keeps everything read so far.
  const Case cases[] = {
      {"no file gives the defaults", std::nullopt, fileText()},
      {"every value changed reads back as written", fileText(everyValueChanged), fileText(everyValueChanged)},
      {"version 18 gives the defaults",
       fileText({{0, "Version        : 18"}, {1, "ScreenMode     : WINDOW"}}), fileText()},
      {"SeVolume 256 gives the defaults",
       fileText({{1, "ScreenMode     : WINDOW"}, {6, "SeVolume       : 256"}}), fileText()},
      {"window in small letters is not a screen mode; later lines still apply",
       fileText({{1, "ScreenMode     : window"}, {4, "Shadow         : FALSE"}}),
       fileText({{4, "Shadow         : FALSE"}})},
      {"an unknown word also resets what was read before it",
       fileText({{1, "ScreenMode     : WINDOW"}, {2, "WaitVSync      : yes"}, {3, "DrawSkip       : FALSE"}}),
       fileText({{3, "DrawSkip       : FALSE"}})},
      {"key codes 300 and -1 are kept",
       fileText({{7, "KeyBoard       : 300 : -1 : 203 : 205 : 44 : 45 : 46 : 30 : 31 : 32"}}),
       fileText({{7, "KeyBoard       : 300 : -1 : 203 : 205 : 44 : 45 : 46 : 30 : 31 : 32"}})},
      {"a non-number fails the rest of the file",
       fileText({{1, "ScreenMode     : WINDOW"}, {5, "BgmVolume      : loud"}}), fileText()},
      {"a non-number in the pad list leaves the entries not read",
       fileText(
           {{7, everyValueChanged.at(7)}, {8, "GamePad        : 4 : 1 : x : 3 : 5 : 6 : 7 : 8 : 9 : 10"}}),
       fileText(
           {{7, everyValueChanged.at(7)}, {8, "GamePad        : 4 : 1 : 0 : 0 : 0 : 0 : 0 : 0 : 0 : 0"}})},
      {"colons without blanks read the same",
       fileText({{7, "KeyBoard:17:31:30:32:57:1:15:16:18:42"}, {8, "GamePad:1:2:3:4:32:0:11:12:13:14"}}),
       fileText({{7, everyValueChanged.at(7)}, {8, everyValueChanged.at(8)}})},
      {"a missing pad line loses the keys read too", fileText({{7, everyValueChanged.at(7)}, {8, ""}}),
       fileText()},
      {"comments are not kept", "; my settings\r\n" + fileText() + "; the end\r\n", fileText()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case reloads into the same shared instance from zeroed fields, so no case depends on
    // the ones before it.
    EXPECT_EQ(readThenRewrite(c.input), c.expected);
  }
}

TEST_F(ConfigFile, SaysWhatWasWrongWhenItFallsBackToTheDefaults) {
  const struct {
    const char* name;
    std::optional<std::string> input;
    const char* told;  // empty: nothing is said
  } cases[] = {
      {"no file is the first run", std::nullopt, ""},
      {"a good file", fileText(), ""},
      {"an old version", fileText({{0, "Version        : 18"}}),
       "Config.ini: version 18 is not 19, the only version this game reads; all settings are the defaults, "
       "and the file is rewritten with them at the end.\n"},
      {"a volume out of range", fileText({{6, "SeVolume       : 256"}}),
       "Config.ini: SeVolume 256 is outside 0 to 255; all settings are the defaults, and the file is "
       "rewritten with them at the end.\n"},
      {"a word for a number", fileText({{5, "BgmVolume      : loud"}}),
       "Config.ini: the BgmVolume line holds something that is not a number; all settings are the "
       "defaults, and the file is rewritten with them at the end.\n"},
      {"an empty file", std::string(),
       "Config.ini: no \"Version\" line where one was expected; all settings are the defaults, and the "
       "file is rewritten with them at the end.\n"},
      {"a line missing", fileText({{8, ""}}),
       "Config.ini: no \"GamePad\" line where one was expected; all settings are the defaults, and the "
       "file is rewritten with them at the end.\n"},
      {"an unknown word", fileText({{1, "ScreenMode     : window"}}),
       "Config.ini: ScreenMode \"window\" is neither FULLSCREEN nor WINDOW; the settings read before it "
       "are back to their defaults, the lines after it still apply.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Captures stderr around one read and rewrite; the message must match exactly, including its
    // final newline.
    testing::internal::CaptureStderr();
    readThenRewrite(c.input);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
  }
}

TEST_F(ConfigFile, AFolderInItsPlaceIsToldAsAFolder) {
  // A folder takes the settings file's name, so the file cannot be read.
  std::filesystem::create_directory("Config.ini");
  Config& config = Config::instance();
  // A non-default value, so that seeing 200 afterwards shows load replaced it with the default.
  config.bgmVolume = 7;
  testing::internal::CaptureStderr();
  config.load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Config.ini: it is a folder, not a settings file; all settings are the defaults, and they cannot "
            "be saved in its place.\n");
  EXPECT_EQ(config.bgmVolume, 200);
}

TEST_F(ConfigFile, ListsBindButtonsInFileOrder) {
  readThenRewrite(fileText({{7, "KeyBoard       : 17 : 31 : 30 : 32 : 57 : 1 : 15 : 16 : 18 : 42"},
                            {8, "GamePad        : 1 : 2 : 3 : 4 : 32 : 0 : 11 : 12 : 13 : 14"}}));
  const Config& config = Config::instance();
  const struct {
    GameButton button;
    int key, padBit;
  } expected[] = {
      {GameButton::Up, 17, 1},    {GameButton::Down, 31, 2},      {GameButton::Left, 30, 3},
      {GameButton::Right, 32, 4}, {GameButton::Decide, 57, 32},   {GameButton::Cancel, 1, 0},
      {GameButton::Menu, 15, 11}, {GameButton::TurnPlus, 16, 12}, {GameButton::TurnMinus, 18, 13},
      {GameButton::Fast, 42, 14},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(buttonIndex(e.button));
    // Indexes follow GameButton order, which matches the order of values on each line, Up first
    // and Fast last.
    EXPECT_EQ(config.keyBoard[buttonIndex(e.button)], e.key);
    EXPECT_EQ(config.gamePad[buttonIndex(e.button)], e.padBit);
  }
}

TEST_F(ConfigFile, UnwritableFileIsToldAndLeftAlone) {
  // Writes a default file first, so the instance holds known values before save is tried.
  readThenRewrite(std::nullopt);
  std::filesystem::remove("Config.ini");
  // A non-empty folder now stands where the file goes, so save can neither write over it nor
  // remove it.
  std::filesystem::create_directories("Config.ini/in-the-way");
  testing::internal::CaptureStderr();
  Config::instance().save();
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("Config.ini"), std::string::npos) << message;
  EXPECT_TRUE(std::filesystem::is_directory("Config.ini/in-the-way"));
  // Only the blocking folder may remain in the current folder, so save must not leave a temporary
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1)
      << "no temporary file left behind";
}

}  // namespace

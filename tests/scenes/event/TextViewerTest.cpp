// The typewriter, step by step, with buttons scripted on the headless host.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/Config.h"
#include "frame/FontCache.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "scenes/event/TextViewer.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace {

// The defaults bind these key codes to Decide and Menu, and SetUp writes no config, so those
// defaults hold.
constexpr int kKeyZ = 44;  // Decide by default
constexpr int kKeyC = 46;  // Menu by default

// The viewer tests read and rewrite this entry's file.
const ResourceEntry& viewedEntry() { return resource(AssetId::Dungeon1FirstFloorText); }

void writeViewedScript(const std::string& bytes) {
  const std::filesystem::path path = viewedEntry().path;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class TextViewerSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a config file the game starts on its default bindings, which the key codes above
    // depend on.
    ASSERT_TRUE(testsupport::startHeadlessGame(host));  // no file here: the default bindings
    HandleRegistry::instance().releaseUnused();
  }
  void TearDown() override {
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  // Presses Decide in the given steps (counted from the next one, 1) and
  // holds Menu from `menuFrom` to `menuTo`.
  void script(const std::vector<int>& decideSteps, int menuFrom = 0, int menuTo = -1) {
    // Steps count from the host's current pass. A press whose first and last pass match lasts one
    // pass, so each listed step is a fresh Decide.
    const int base = host.passes();
    for (int s : decideSteps) host.holdKey(kKeyZ, base + s, base + s);
    if (menuFrom > 0) host.holdKey(kKeyC, base + menuFrom, base + menuTo);
  }

  // One main-loop pass delivers that pass's scripted keys, then one viewer update runs. It returns
  // any command handed to the owner, or an empty string.
  std::string step(TextViewer& viewer) {
    testsupport::mainLoopPass();
    return viewer.update();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

// Speed, line and buttons against the typing step (the steps after the one
// that fetched the line) at which the whole line shows.
TEST_F(TextViewerSteps, LineCompletesAtStep) {
  // Each row pairs a speed prelude, the text and scripted buttons with the typing step at which
  // the whole line shows.
  const struct {
    const char* name;
    std::string prelude;  // "@S" lines before the text line
    std::string text;     // Shift-JIS
    std::vector<int> decide;
    int menuFrom, menuTo;
    int completeAt;
    std::string rowAt3;  // the typed row after three typing steps
  } cases[] = {
      {"speed 3, 10 bytes", "", "abcdefghij", {}, 0, -1, 15, "ab"},
      {"speed 3, 5 full-width characters type as 10 bytes", "", kMori + kMori + kMori + kMori + kMori, {}, 0, -1, 15,
       "森"},
      {"a cut inside a character shows the whole ones", "", "a" + kMori + "bcdefg", {}, 0, -1, 15, "a"},
      {"Menu held shows the whole line at the speed's first step", "", "abcdefghij", {}, 1, 100, 3, "abcdefghij"},
      {"speed 1", "@S 1\r\n", "abcdefghij", {}, 0, -1, 5, "abcdef"},
      {"speed 5 without a blank", "@S5\r\n", "abcdefghij", {}, 0, -1, 25, ""},
      {"speed 0 is ignored", "@S 0\r\n", "abcdefghij", {}, 0, -1, 15, "ab"},
      {"a negative speed is ignored", "@S -4\r\n", "abcdefghij", {}, 0, -1, 15, "ab"},
      {"no number keeps the speed", "@S 1\r\n@S\r\n", "abcdefghij", {}, 0, -1, 5, "abcdef"},
      {"Decide in the first four steps is ignored", "", "abcdefghij", {1, 2, 3, 4}, 0, -1, 15, "ab"},
      {"Decide at the fifth step: the whole line the step after", "", "abcdefghij", {5}, 0, -1, 6, "ab"},
      {"Decide at a step of the speed still types that step first", "", "abcdefghij", {9}, 0, -1, 10, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandleRegistry::instance().releaseUnused();
    writeViewedScript("BLOCK:0\r\n" + c.prelude + c.text + "\r\nnext\r\n");
    // Constructed with its entry; the first step only fetches the line and enters Typing.
    TextViewer viewer(32, 32, 24, &viewedEntry());
    step(viewer);  // the fetch
    ASSERT_EQ(viewer.state, TextViewer::Typing);
    // The reader's full text of the current line, for checking the completed row.
    const std::string whole = viewer.reader.getLine(0, viewer.line);
    const int base = host.passes();
    script(c.decide, c.menuFrom, c.menuTo);
    int completeAt = -1;
    for (int s = 1; s <= 40 && completeAt < 0; ++s) {
      step(viewer);
      if (s == 3) {
        EXPECT_EQ(viewer.rows.front(), c.rowAt3);
      }
      // A second row opens only once the line is complete, so two rows mark the step it finished.
      if (viewer.rows.size() == 2) {
        EXPECT_EQ(viewer.rows[0], whole);
        completeAt = s;
      }
    }
    EXPECT_EQ(completeAt, c.completeAt);
    // Let go of Menu before the next case.
    while (host.passes() <= base + c.menuTo) step(viewer);
  }
}

// Whole blocks: waits, pauses, clears, owner commands and blocks that end on
// a command or do not exist.
TEST_F(TextViewerSteps, BlockRunsToItsEnd) {
  // An owner command and the step that returned it, so a case can check both what came back and
  // when.
  struct Command {
    int step;
    std::string line;
    bool operator==(const Command&) const = default;
  };
  const struct {
    const char* name;
    std::string bytes;
    std::vector<int> decide;
    int menuFrom, menuTo;
    int finishedAt;
    std::vector<std::string> rows;
    std::vector<Command> commands;
  } cases[] = {
      {"each completed line opens a row", "BLOCK:0\r\nab\r\ncd\r\n", {}, 0, -1, 7, {"ab", "cd"}, {}},
      {"@C right after a text leaves an empty row", "BLOCK:0\r\nab\r\n@C\r\ncd\r\n", {}, 0, -1, 7, {"", "cd"}, {}},
      {"@E waits for Decide, then @C starts at the top", "BLOCK:0\r\nab\r\n@E\r\n@C\r\ncd\r\n", {20}, 0, -1, 23,
       {"cd"}, {}},
      {"Menu held runs through waits and pauses", "BLOCK:0\r\nab\r\n@E\r\n@P 60\r\n@C\r\ncd\r\n", {}, 1, 200, 9,
       {"cd"}, {}},
      {"@P 60 fetches at the 61st step", "BLOCK:0\r\n@P 60\r\nab\r\n", {}, 0, -1, 65, {"ab"}, {}},
      {"@P without a number fetches at the next step", "BLOCK:0\r\n@P\r\nab\r\n", {}, 0, -1, 5, {"ab"}, {}},
      {"@P below 0 waits for Decide", "BLOCK:0\r\n@P -1\r\nab\r\n", {100}, 0, -1, 103, {"ab"}, {}},
      {"an owner command is returned once; a block ending on it types ERROR",
       "BLOCK:0\r\nab\r\n@BG 1\r\n", {}, 0, -1, 14, {"ab", "ERROR"}, {{4, "@BG 1"}}},
      {"no block 0: ERROR once", "BLOCK:1\r\nab\r\n", {}, 0, -1, 10, {"ERROR"}, {}},
      {"an empty block 0: ERROR once", "BLOCK:0\r\nBLOCK:1\r\nab\r\n", {}, 0, -1, 10, {"ERROR"}, {}},
      {"no blocks at all: ERROR once", "ab\r\n", {}, 0, -1, 10, {"ERROR"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HandleRegistry::instance().releaseUnused();
    writeViewedScript(c.bytes);
    // Each case runs 300 steps, enough for the longest wait plus typing, and records the first
    // step that reaches BlockFinished.
    TextViewer viewer(0, 0, 24, &viewedEntry());
    script(c.decide, c.menuFrom, c.menuTo);
    int finishedAt = -1;
    std::vector<Command> commands;
    for (int s = 1; s <= 300; ++s) {
      const std::string command = step(viewer);
      // Only non-empty returns count, so a command returned twice would show up as two entries.
      if (!command.empty()) commands.push_back({s, command});
      if (viewer.state == TextViewer::BlockFinished && finishedAt < 0) finishedAt = s;
    }
    EXPECT_EQ(finishedAt, c.finishedAt);
    EXPECT_EQ(viewer.rows, c.rows);
    EXPECT_EQ(viewer.block, 1);  // finished once, never run on into later blocks
    EXPECT_TRUE(commands == c.commands);
  }
}

// The speed set by "@S 1" must survive release and reload. The font's count follows the viewer:
// none before load, and one on whichever size it holds.
TEST_F(TextViewerSteps, SpeedOutlivesAReloadAndFontFollowsTheHold) {
  writeViewedScript("BLOCK:0\r\n@S 1\r\nab\r\n");
  // Built without an entry, the viewer holds neither script nor font until load.
  TextViewer viewer(0, 0, 20);
  EXPECT_EQ(FontCache::refCount(20), 0);
  viewer.load(viewedEntry());
  EXPECT_EQ(FontCache::refCount(20), 1);
  for (int s = 0; s < 5; ++s) step(viewer);
  EXPECT_EQ(viewer.speed, 1);
  viewer.setFontSize(22);
  EXPECT_EQ(FontCache::refCount(20), 0);
  EXPECT_EQ(FontCache::refCount(22), 1);
  viewer.release();
  EXPECT_EQ(FontCache::refCount(22), 0);
  EXPECT_EQ(HandleRegistry::instance().slot(viewedEntry().slot).refCount, 0);
  // A reload starts at Fetch with one empty row but keeps the earlier speed.
  viewer.load(viewedEntry());
  EXPECT_EQ(viewer.speed, 1);
  EXPECT_EQ(viewer.state, TextViewer::Fetch);
  EXPECT_EQ(viewer.rows, std::vector<std::string>{""});
}

// At y 200 with a 20-pixel font, "ab" must ink rows 200 to 219 and "cd" rows 220 to 239, with
// nothing above or below.
TEST_F(TextViewerSteps, DrawsRowsAtTheFontPitch) {
  writeViewedScript("BLOCK:0\r\nab\r\ncd\r\n");
  TextViewer viewer(100, 200, 20, &viewedEntry());
  for (int s = 0; s < 8; ++s) step(viewer);
  ASSERT_EQ(viewer.rows, (std::vector<std::string>{"ab", "cd"}));
  ClearScreen();
  viewer.draw();
  FlipScreen();
  const std::vector<std::uint32_t>& frame = host.lastFrame();
  ASSERT_EQ(frame.size(), 640U * 480U);
  auto inkIn = [&](int top, int bottom) {
    int ink = 0;
    for (int py = top; py < bottom; ++py) {
      for (int px = 0; px < 640; ++px) ink += frame[static_cast<std::size_t>(py * 640 + px)] != 0;
    }
    return ink;
  };
  EXPECT_EQ(inkIn(0, 200), 0);
  EXPECT_GT(inkIn(200, 220), 0);
  EXPECT_GT(inkIn(220, 240), 0);
  EXPECT_EQ(inkIn(240, 480), 0);
}

// The opening as written in the assets, converted as the generator converts
// it, typed at its place on the screen.
TEST_F(TextViewerSteps, OpeningFitsTheScreen) {
  // The UTF-8 asset's LF endings become CR LF, then iconv turns the text into CP932, giving the
  // bytes the viewer reads.
  std::ifstream source(std::filesystem::path(PROJECT_SOURCE_DIR_PATH) / "assets/text/op0.txt", std::ios::binary);
  ASSERT_TRUE(source);
  std::string utf8{std::istreambuf_iterator<char>(source), std::istreambuf_iterator<char>()};
  std::string crlf;
  for (char ch : utf8) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  iconv_t cd = iconv_open("CP932", "UTF-8");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // The output buffer is twice the input size; after conversion it is cut to the bytes written,
  // the buffer size minus dstLeft.
  std::string sjis(crlf.size() * 2, '\0');
  char* src = crlf.data();
  std::size_t srcLeft = crlf.size();
  char* dst = sjis.data();
  std::size_t dstLeft = sjis.size();
  ASSERT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<std::size_t>(-1));
  iconv_close(cd);
  sjis.resize(sjis.size() - dstLeft);
  writeViewedScript(sjis);

  constexpr int kX = 32, kY = 32, kFont = 24;
  TextViewer viewer(kX, kY, kFont, &viewedEntry());
  // Menu is held for every step, so waits and pauses run through and the opening ends within the
  // loop.
  script({}, 1, 10000);
  std::size_t mostRows = 0;
  int widest = 0;
  for (int s = 0; s < 10000 && viewer.state != TextViewer::BlockFinished; ++s) {
    EXPECT_EQ(step(viewer), "") << "the opening hands no command to its owner";
    mostRows = std::max(mostRows, viewer.rows.size());
    for (const std::string& row : viewer.rows) {
      widest = std::max(
          widest, GetTextWidthWithFont(row.c_str(), static_cast<int>(row.size()), FontCache::handle(kFont)));
    }
  }
  EXPECT_EQ(viewer.state, TextViewer::BlockFinished);
  EXPECT_NE(viewer.rows.back(), "ERROR");
  // The most rows ever shown, at 24 pixels each from y 32, must end within the 480-pixel height.
  // The widest row must end 38 pixels short of the 640-pixel width.
  EXPECT_LE(kY + kFont * static_cast<int>(mostRows), 480);
  EXPECT_LE(kX + widest, 640 - 38);
  EXPECT_GT(widest, 0);
}

}  // namespace

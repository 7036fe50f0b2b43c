// The program's start-up, main loop, mode switch and shut-down, run for real
// on the headless host with a probe mode in place of the title.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "frame/Config.h"
#include "frame/FontCache.h"
#include "frame/FrameTimer.h"
#include "frame/GameMain.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/InstanceLock.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// What the probe modes of one run did, in order.
struct Journal {
  // Every probe mode records its construction, each update and draw, its leaving and its deletion
  // here, so a test can compare the whole sequence of a run.
  std::vector<std::string> events;
  // Counts updates across every mode of a run and is passed to onUpdate, so the first update sees
  // 1.
  int updates = 0;
  int draws = 0;
  // When unset, update returns 0 and the loop goes on; tests make it return 1 to end the run, or
  // throw to fail it.
  std::function<int(int update)> onUpdate;  // the update's result
};

// The probe modes reach the running test's journal through this pointer, because runGame builds
// the first mode itself; it must be set before a run and cleared after.
Journal* journal = nullptr;

class ProbeMode : public IGameMode {
 public:
  // The constructor calls enter and the destructor calls leave, so every mode's journal shows "
  // left" just before " deleted", including a mode cut short by an exception.
  explicit ProbeMode(std::string name) : name_(std::move(name)) {
    journal->events.push_back(name_ + " built");
    enter();
  }
  ~ProbeMode() override {
    leave();
    journal->events.push_back(name_ + " deleted");
  }
  int update() override {
    ++journal->updates;
    journal->events.push_back(name_ + " update");
    return journal->onUpdate ? journal->onUpdate(journal->updates) : 0;
  }
  void draw() override {
    ++journal->draws;
    journal->events.push_back(name_ + " draw");
  }

 private:
  // Reached through leave in the destructor; it writes the " left" event.
  void onLeave() override { journal->events.push_back(name_ + " left"); }

  std::string name_;
};

// The first-mode factory handed to runGame; the probe ignores the screen context.
std::unique_ptr<IGameMode> firstProbe(ScreenContext&) { return std::make_unique<ProbeMode>("first"); }

// A block in a catalog slot nobody uses, to see when the registry lets go.
class MarkerBlock : public HandleBlock {
 public:
  explicit MarkerBlock(bool* released) : released_(released) {}
  // The registry calls this when it lets go of the block, so the flag shows the test the moment of
  // release.
  void releaseHandles() override { *released_ = true; }

 private:
  bool* released_;
};

class GameMainRunEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = &log;
    // Reloaded before each test, so the program-wide settings come from this test's folder and not
    // from the previous test.
    Config::instance().load();
    // An empty save path means no save file is chosen, so shut-down writes none unless a test
    // opens one.
    SaveData::instance().path.clear();
  }
  void TearDown() override {
    // runGame installs the host; detaching it here keeps a later test from reaching a destroyed
    // host.
    journal = nullptr;
    platformUseHost(nullptr);
  }

  int run() { return runGame(host, firstProbe); }

  // Reads the whole file in binary, so the CRLF line ends of the settings are part of the
  // comparison.
  static std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  Journal log;
};

// The settings file shut-down writes when there was none before: CRLF line ends, each name padded
// so the values start in one column.
const char* const kDefaultConfig =
    "Version        : 19\r\n"
    "ScreenMode     : FULLSCREEN\r\n"
    "WaitVSync      : TRUE\r\n"
    "DrawSkip       : TRUE\r\n"
    "Shadow         : TRUE\r\n"
    "BgmVolume      : 200\r\n"
    "SeVolume       : 200\r\n"
    "KeyBoard       : 200 : 208 : 203 : 205 : 44 : 45 : 46 : 30 : 31 : 32\r\n"
    "GamePad        : 4 : 1 : 2 : 3 : 5 : 6 : 7 : 8 : 9 : 10\r\n";

TEST_F(GameMainRunEndToEnd, EscapeHeldAtStartRunsNoPassButShutsDownNormally) {
  // Escape is held from the start, so the loop ends before any update; the mode is still built,
  // left and deleted, and the settings are still written.
  host.holdKey(platform::key::Escape, 0, 0);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log.updates, 0);
  EXPECT_EQ(host.passes(), 0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"first built", "first left", "first deleted"}));
  EXPECT_EQ(fileText("Config.ini"), kDefaultConfig);
  EXPECT_FALSE(fs::exists("save")) << "no save file is chosen, so none is written";
  EXPECT_FALSE(host.isOpen());
}

TEST_F(GameMainRunEndToEnd, StartsWithTheSettingsWindowModeAndCaption) {
  // The window closes at the first pump, so no update runs; the run only starts and shuts down.
  host.closeAtPass(1);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(host.windowSettings().windowed) << "full screen by default";
  EXPECT_TRUE(host.windowSettings().vsync);
  EXPECT_EQ(host.windowSettings().caption, "くるみるた ver 1.02");
}

TEST_F(GameMainRunEndToEnd, WaitVSyncFalseReachesTheHostThoughSetAfterTheStart) {
  std::string config = kDefaultConfig;
  const std::size_t at = config.find("WaitVSync      : TRUE");
  // The value starts 17 characters into the line: "WaitVSync" padded to 15, then ": "; the four
  // letters of TRUE become FALSE.
  config.replace(at + 17, 4, "FALSE");
  std::ofstream("Config.ini", std::ios::binary) << config;
  host.closeAtPass(1);
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(host.windowSettings().vsync);
}

// A block that holds nothing, to leave something in the registry.
class InertBlock : public HandleBlock {
 public:
  void releaseHandles() override {}
};

TEST_F(GameMainRunEndToEnd, ASecondRunInTheSameProcessStartsLikeTheFirst) {
  // Program-wide state as the first update of a run sees it; a second run in the same process must
  // see the same, even though the first run left all of it changed.
  struct Seen {
    std::string savePath;
    int drawSkip;
    bool registryHeldSomething;
    int fontHolders;
    int upHeldFor;
    PackedColour brightness;
    bool operator==(const Seen&) const = default;
  };
  const auto runOnce = [this]() {
    // A fresh journal per run, so the update count, and with it onUpdate's pass number, starts
    // from 1 again.
    log = Journal{};
    Seen seen{};
    log.onUpdate = [&seen](int n) {
      if (n == 1) {
        seen = {SaveData::instance().path,
                Config::instance().drawSkip,
                HandleRegistry::instance().slot(900).block != nullptr,
                FontCache::refCount(30),
                inputDevices()[0]->hold[buttonIndex(GameButton::Up)],
                sharedScreenContext().currentBright};
        return 0;
      }
      // Everything changed and the run cut short, without the normal shut-down.
      SaveData::instance().open("save/left.KMsave", false);
      Config::instance().drawSkip = 0;
      HandleSlot& slot = HandleRegistry::instance().slot(900);
      slot.refCount = 1;
      slot.block = std::make_unique<InertBlock>();
      FontCache::acquire(30);
      sharedScreenContext().setBaseGray(60);
      throw std::runtime_error("Exception : left over");
    };
    platform::HeadlessHost runHost;
    // The first update reads how long Up has been held; with new input devices this is 1 in both
    // runs.
    runHost.holdKey(platform::key::Up, 0, 100);
    // The exception ends runGame with 1 and its text goes to standard error; capturing keeps it
    // out of the test output.
    testing::internal::CaptureStderr();
    EXPECT_EQ(runGame(runHost, firstProbe), 1);
    testing::internal::GetCapturedStderr();
    return seen;
  };
  const Seen first = runOnce();
  EXPECT_EQ(first, (Seen{"", 1, false, 0, 1, 0xFFFFFF}));
  const Seen second = runOnce();
  EXPECT_EQ(second.savePath, first.savePath);
  EXPECT_EQ(second.drawSkip, first.drawSkip);
  EXPECT_EQ(second.registryHeldSomething, first.registryHeldSomething);
  EXPECT_EQ(second.fontHolders, first.fontHolders);
  EXPECT_EQ(second.upHeldFor, first.upHeldFor) << "new input devices";
  EXPECT_EQ(second.brightness, first.brightness);
  // What the second run left goes too.
  HandleRegistry::instance().reset();
  FontCache::reset();
  sharedScreenContext().reset();
  Config::reset();
  SaveData::instance().clear();
}

TEST_F(GameMainRunEndToEnd, EndsByClosedWindowEscapeOrUpdateResult) {
  struct Case {
    const char* name;
    std::function<void(platform::HeadlessHost&, Journal&)> arrange;
    int updates;
  };
  // Closing at the 5th pump leaves 4 updates; Escape held after pass 3 leaves 3; an update that
  // returns 1 is itself counted, so that case gives 2.
  const Case cases[] = {
      {"window closes at the 5th pump", [](auto& h, auto&) { h.closeAtPass(5); }, 4},
      {"Escape down after the 3rd pass", [](auto& h, auto&) { h.holdKey(platform::key::Escape, 3, 9); }, 3},
      {"update returns 1 on the 2nd pass",
       [](auto&, auto& j) { j.onUpdate = [](int n) { return n == 2 ? 1 : 0; }; }, 2},
  };
  for (const Case& c : cases) {
    // Each case gets its own folder, host and journal, so no settings file or pass count from one
    // case reaches the next.
    testsupport::TempFolder runFolder;
    platform::HeadlessHost runHost;
    Journal runLog;
    // Points the global journal at this case's log; TearDown clears it.
    journal = &runLog;
    c.arrange(runHost, runLog);
    EXPECT_EQ(runGame(runHost, firstProbe), 0) << c.name;
    EXPECT_EQ(runLog.updates, c.updates) << c.name;
    // Each of these endings is a normal shut-down, which writes the settings.
    EXPECT_TRUE(fs::exists("Config.ini")) << c.name;
  }
}

TEST_F(GameMainRunEndToEnd, OnTimeEveryPassIsDrawnAndPacedToTheSixtiethOfASecond) {
  // At the default pump time no pass falls behind, so all 30 passes are drawn and presented.
  host.closeAtPass(31);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log.updates, 30);
  EXPECT_EQ(log.draws, 30);
  EXPECT_EQ(host.framesPresented(), 30);
  // Pass 30 of the window is due at trunc(30 * 1000 / 60) = 500 ms.
  EXPECT_EQ(host.now(), 500u);
}

TEST_F(GameMainRunEndToEnd, BehindTheClockSkipsDrawingButDrawsThe61stPass) {
  // Each pump takes 40 ms, more than the 1000 / 60, about 16.7 ms, that a pass has, so every pass
  // falls behind the clock and drawing is skipped.
  host.setMsPerPump(40);
  host.closeAtPass(63);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log.updates, 62);
  EXPECT_EQ(log.draws, 1) << "60 passes skipped in a row, then the 61st is drawn";
}

TEST_F(GameMainRunEndToEnd, WithoutSkippingEveryPassIsDrawnEvenWhenBehind) {
  std::string config = kDefaultConfig;
  const std::size_t at = config.find("DrawSkip       : TRUE");
  // "DrawSkip" padded to 15 characters plus ": " also puts the value 17 characters into the line.
  config.replace(at + 17, 4, "FALSE");
  std::ofstream("Config.ini", std::ios::binary) << config;
  // Loaded again because SetUp read the settings before this file was written.
  Config::instance().load();
  ASSERT_EQ(Config::instance().drawSkip, 0);
  host.setMsPerPump(40);
  // Ten passes, each drawn although every one is behind.
  host.closeAtPass(11);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(log.draws, 10);
}

TEST_F(GameMainRunEndToEnd, RatesAreShownInTheTopRightCorner) {
  host.closeAtPass(2);
  EXPECT_EQ(run(), 0);
  const auto& frame = host.lastFrame();
  // Counts lit pixels in the 58 x 24 box at the top right, where the rates are drawn; the probe's
  // draw puts nothing on the screen.
  int lit = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 582; x < 640; ++x) lit += frame[static_cast<std::size_t>(y * 640 + x)] != 0;
  }
  EXPECT_GT(lit, 40) << "the FPS and DPS lines are drawn";
  // Everything left of x = 560, over the full height, must stay black; the strip from 560 to 581
  // is not checked.
  int elsewhere = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 560; ++x) elsewhere += frame[static_cast<std::size_t>(y * 640 + x)] != 0;
  }
  EXPECT_EQ(elsewhere, 0);
}

TEST_F(GameMainRunEndToEnd, ModeSwitchDrawsTheNewModeInTheSamePassAndReleasesOnlyThen) {
  bool released = false;
  log.onUpdate = [&](int n) {
    // The marker goes in during the first update, because the run starts with an empty registry; a
    // count of zero makes it free at the next release moment.
    if (n == 1) {
      // Placed during the run: the run starts with an empty registry.
      HandleSlot& marker = HandleRegistry::instance().slot(900);
      marker.refCount = 0;
      marker.block = std::make_unique<MarkerBlock>(&released);
    }
    if (n == 2) {
      EXPECT_FALSE(released) << "nothing is let go before the switch";
      // "second" is built here, before changeMode is called; the journal shows the old mode left
      // and deleted only after this update returns, and the new mode then draws in the same pass.
      changeMode(std::make_unique<ProbeMode>("second"));
      EXPECT_FALSE(released) << "the old mode is still current while its update runs";
    }
    return 0;
  };
  host.closeAtPass(4);
  EXPECT_EQ(run(), 0);
  // The switch is a release moment: the marker block, whose count is zero, has been let go.
  EXPECT_TRUE(released);
  // Closing at the 4th pump gives three passes, and the switch in the second pass is followed by
  // the new mode's draw in that same pass.
  const std::vector<std::string> expected = {
      "first built",   "first update", "first draw",    "first update",  "second built",
      "first left",    "first deleted", "second draw",  "second update", "second draw",
      "second left",   "second deleted"};
  EXPECT_EQ(log.events, expected);
}

TEST_F(GameMainRunEndToEnd, AFatalErrorEndsWithoutWritingSettingsOrSave) {
  log.onUpdate = [](int n) -> int {
    // A save is chosen in the first update, so the checks below show that a fatal end skips
    // writing it.
    if (n == 1) SaveData::instance().open("save/save03.KMsave", false);
    if (n == 3) throw std::runtime_error("Exception : DX_Texture::load");
    return 0;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Exception : DX_Texture::load"), std::string::npos);
  // When the run ends by an exception, neither the settings nor the save are written.
  EXPECT_FALSE(fs::exists("Config.ini"));
  EXPECT_FALSE(fs::exists("save/save03.KMsave"));
  EXPECT_FALSE(host.isOpen()) << "the platform is shut down";
  // The mode is still deleted after the error.
  EXPECT_EQ(log.events.back(), "first deleted");
}

TEST_F(GameMainRunEndToEnd, ShutDownWritesTheChosenSave) {
  log.onUpdate = [](int n) {
    if (n == 1) SaveData::instance().open("save/save07.KMsave", false);
    return 0;
  };
  host.closeAtPass(2);
  EXPECT_EQ(run(), 0);
  // Written at shut-down with a record's full size.
  EXPECT_EQ(fs::file_size("save/save07.KMsave"), SaveRecord::kSize);
}

TEST_F(GameMainRunEndToEnd, StartRemovesOnlyTheStaleTemporaryFilesOfSettingsAndSaves) {
  const char* const stale[] = {"Config.ini.tmp-4242-0", "save/save03.KMsave.tmp-4242-1",
                               "save/save00.KMsave.tmp-7-0"};
  // Each of these breaks the stale pattern in one way: a missing number, other case, another file,
  // letters for digits, a one-digit slot, the wrong folder, another suffix, or a trailing extra
  // part.
  const char* const foreign[] = {
      "Config.ini.tmp-4242",          "config.ini.tmp-4242-0",       "Other.ini.tmp-4242-0",
      "save/save03.KMsave.tmp-a-1",   "save/save3.KMsave.tmp-4242-1", "save/saveAB.KMsave.tmp-4242-1",
      "save/Config.ini.tmp-4242-0",   "save/save03.KMsave.damaged",  "save03.KMsave.tmp-4242-1",
      "save/save03.KMsave.tmp-1-2.x"};
  fs::create_directories("save");
  // The save folder is made first, so the files inside it can be created.
  for (const char* name : stale) std::ofstream(name) << "half written";
  for (const char* name : foreign) std::ofstream(name) << "keep";
  host.closeAtPass(1);
  EXPECT_EQ(run(), 0);
  for (const char* name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const char* name : foreign) EXPECT_EQ(fileText(name), "keep") << name;
}

TEST_F(GameMainRunEndToEnd, WithoutTheFolderLockNoTemporaryFileIsTouched) {
  // Another copy running here may be writing this very file.
  platform::InstanceLock otherCopy;
  // Holding the lock first makes this run the second copy, which ends with -1 without the start-up
  // clean-up.
  ASSERT_TRUE(otherCopy.acquire("game.lock"));
  std::ofstream("Config.ini.tmp-4242-0") << "being written";
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(), -1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(fileText("Config.ini.tmp-4242-0"), "being written");
}

TEST_F(GameMainRunEndToEnd, NoDisplayEndsAtOnceWithMinusOne) {
  // Opening the window fails, so runGame returns -1 before any mode is built or settings are
  // written.
  host.failOpen("no display available: test");
  EXPECT_EQ(run(), -1);
  EXPECT_TRUE(log.events.empty());
  EXPECT_FALSE(fs::exists("Config.ini"));
}

// What a player must not miss goes to standard error and, in the same words,
// into a message box; the game goes on, or ends, as it did without the box.
TEST_F(GameMainRunEndToEnd, WhatThePlayerMustSeeIsAlsoShownInAMessageBox) {
  struct Case {
    const char* name;
    std::function<void(platform::HeadlessHost&, Journal&)> arrange;
    int result;
    std::vector<std::string> told;  // each line on standard error is one box
    // Whether the game window was open when the box was shown.
    bool overTheWindow;
  };
  const std::string damaged =
      "The save file save/save03.KMsave is damaged (too short); it is read as a new game.";
  const std::string kept = "The damaged save file save/save03.KMsave (too short) was kept as "
                           "save/save03.KMsave.damaged.";
  const Case cases[] = {
      {"a fatal error",
       [](auto&, Journal& j) {
         j.onUpdate = [](int n) -> int {
           if (n == 2) throw std::runtime_error("Exception : DX_Texture::load");
           return 0;
         };
       },
       1, {"Exception : DX_Texture::load"}, true},
      {"no display", [](auto& h, auto&) { h.failOpen("no display available: test"); }, -1,
       {"no display available: test"}, false},
      {"a save that cannot be written",
       [](auto& h, Journal& j) {
         // A plain file named save blocks creating the folder, so the shut-down's save fails with
         // the not-a-directory message, yet the run still ends with 0.
         std::ofstream("save") << "a file where the folder should be";
         j.onUpdate = [](int n) {
           if (n == 1) SaveData::instance().open("save/save07.KMsave", false);
           return 0;
         };
         h.closeAtPass(3);
       },
       0,
       {"The game could not be saved to save/save07.KMsave (cannot create the folder save: " +
        std::make_error_code(std::errc::not_a_directory).message() +
        "); any earlier save in that slot is unchanged."},
       true},
      {"a damaged save read, then kept aside",
       [](auto& h, Journal& j) {
         fs::create_directories("save");
         // Five bytes are too short for a save: opening it reports the damage, and it is later
         // kept aside, each as its own line and its own box.
         std::ofstream("save/save03.KMsave") << "short";
         j.onUpdate = [](int n) {
           if (n == 1) SaveData::instance().open("save/save03.KMsave", true);
           return 0;
         };
         h.closeAtPass(3);
       },
       0, {damaged, kept}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder runFolder;
    platform::HeadlessHost runHost;
    Journal runLog;
    journal = &runLog;
    c.arrange(runHost, runLog);
    testing::internal::CaptureStderr();
    EXPECT_EQ(runGame(runHost, firstProbe), c.result);
    const std::string err = testing::internal::GetCapturedStderr();
    std::string lines;
    // Standard error must hold exactly the expected lines, each followed by a newline.
    for (const std::string& line : c.told) lines += line + "\n";
    EXPECT_EQ(err, lines);
    ASSERT_EQ(runHost.messageBoxes().size(), c.told.size());
    for (std::size_t i = 0; i < c.told.size(); ++i) {
      const platform::HeadlessHost::MessageBoxCall& box = runHost.messageBoxes()[i];
      EXPECT_EQ(box.text, c.told[i]);
      EXPECT_EQ(box.title, "くるみるた ver 1.02");
      EXPECT_EQ(box.windowOpen, c.overTheWindow);
    }
    // Only a run ending with 0 writes the settings.
    EXPECT_EQ(fs::exists("Config.ini"), c.result == 0) << "the run ended as it did before";
    // Clears the chosen save, so the next case's shut-down does not write this one.
    SaveData::instance().path.clear();
  }
}

// The lock comes before anything is read: a second copy says only that
// another copy runs, nothing of the settings file it found.
TEST_F(GameMainRunEndToEnd, ASecondCopyToldOfTheOtherCopyOnly) {
  platform::InstanceLock otherCopy;
  // The foreign settings file stays byte for byte as written, and nothing of it is reported.
  ASSERT_TRUE(otherCopy.acquire("game.lock"));
  std::ofstream("Config.ini", std::ios::binary) << "Version : 3\r\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(run(), -1);
  const std::string told = "another copy of the game is already running in this folder";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
  ASSERT_EQ(host.messageBoxes().size(), 1u);
  EXPECT_EQ(host.messageBoxes()[0].text, told);
  EXPECT_EQ(fileText("Config.ini"), "Version : 3\r\n");
}

TEST(GameExecutableEndToEnd, ASecondCopyInTheSameFolderExitsWith255) {
  testsupport::TempFolder folder;
  platform::InstanceLock firstCopy;
  ASSERT_TRUE(firstCopy.acquire("game.lock"));
  std::ofstream("Config.ini", std::ios::binary) << "Version : 3\r\n";
  // Without a display the message box cannot show, so the copy never waits
  // for a player to close it.
  std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '";
  command += (testsupport::gameFolder() / "game").string();
  // The child's standard error goes to told.txt in the test folder, so its exact words can be
  // compared.
  command += "' 2>told.txt";
  // std::system returns a wait status; WIFEXITED confirms a normal exit before WEXITSTATUS reads
  // the code.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // An exit value of -1 reads as 255 here, since only its low eight bits reach the parent.
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(testsupport::fileContents("told.txt"),
            "another copy of the game is already running in this folder\n");
  EXPECT_EQ(testsupport::fileContents("Config.ini"), "Version : 3\r\n");
}

TEST(FrameTimer, WindowsCloseEvery500MsWithTheirOwnClockReading) {
  // The window starts at clock reading 1000 and shows 60 before any window has closed.
  FrameTimer timer(1000);
  EXPECT_EQ(timer.shownFps, 60.0);
  // 25 passes counted, 20 drawn, then a skipped pass past the window's end.
  timer.frames = 25;
  timer.draws = 20;
  // With 25 passes counted, the next is due at 1000 + trunc(25 * 1000 / 60) = 1416: on time up to
  // then, behind from 1417.
  EXPECT_TRUE(timer.onTime(1000 + 416));
  EXPECT_FALSE(timer.onTime(1000 + 417));
  // A skipped pass inside the 500 ms window leaves the counts alone.
  timer.skipped(1000 + 499);
  EXPECT_EQ(timer.frames, 25) << "the window has not run out";
  // At 1530 the window has run out: 25 passes and 20 draws give 50 and 40 per second, the counts
  // restart, and the next window starts at this reading rather than at 1500.
  timer.skipped(1000 + 530);
  EXPECT_EQ(timer.startTime, 1530);
  EXPECT_EQ(timer.frames, 0);
  EXPECT_DOUBLE_EQ(timer.shownFps, 50.0);
  EXPECT_DOUBLE_EQ(timer.shownDps, 40.0);
}

}  // namespace

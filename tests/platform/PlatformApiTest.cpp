// The game-facing platform calls over the headless host: start-up and its
// refusals, the virtual clock, scripted input, handles that are not valid,
// and what reaches the presented frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/HeadlessHost.h"
#include "platform/InstanceLock.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "platform/render/Image.h"
#include "platform/store/SoundStore.h"
#include "support/TempFolder.h"

namespace {

using platform::HeadlessHost;

class PlatformApi : public ::testing::Test {
 protected:
  // Routes every platform call to this test's headless host. TearDown ends any session and
  // detaches it, so tests do not share state.
  void SetUp() override { platformUseHost(&host); }
  void TearDown() override {
    platformEnd();
    platformUseHost(nullptr);
  }

  void start() { ASSERT_EQ(platformStart(), 0); }

  // Frames are 640 pixels wide, row after row; `at` throws rather than reading outside the frame.
  std::uint32_t presentedPixel(int x, int y) const {
    return host.lastFrame().at(static_cast<std::size_t>(y * 640 + x));
  }

  testsupport::TempFolder folder;
  HeadlessHost host;
};

TEST_F(PlatformApi, StartsAndEndsOnce) {
  start();
  EXPECT_TRUE(host.isOpen());
  // A second start while running returns 0 and changes nothing; the first end succeeds, and a
  // further end returns -1.
  EXPECT_EQ(platformStart(), 0) << "a second start while running changes nothing";
  EXPECT_EQ(platformEnd(), 0);
  EXPECT_FALSE(host.isOpen());
  EXPECT_EQ(platformEnd(), -1);
}

TEST_F(PlatformApi, PassesWindowSettingsToTheHost) {
  // Settings made before the start are handed to the host when the window opens; the non-ASCII
  // caption must arrive unchanged.
  ChangeWindowMode(0);
  SetWindowCaption("くるみるた ver 1.02");
  SetFlipVSyncWait(0);
  start();
  EXPECT_FALSE(host.windowSettings().windowed);
  EXPECT_FALSE(host.windowSettings().vsync);
  EXPECT_EQ(host.windowSettings().caption, "くるみるた ver 1.02");
}

TEST_F(PlatformApi, VSyncWaitChangedAfterStartReachesTheRunningHost) {
  start();
  // Presents wait for vsync by default, and later changes reach the already open host at once.
  ASSERT_TRUE(host.windowSettings().vsync) << "presents wait by default";
  SetFlipVSyncWait(0);
  EXPECT_FALSE(host.windowSettings().vsync);
  SetFlipVSyncWait(1);
  EXPECT_TRUE(host.windowSettings().vsync);
}

// What one session sees of the platform's state, from a fixed script that
// first changes every setting it can before and after the start.
struct SessionView {
  bool windowed, vsync;
  std::string caption;
  // Handle numbers are part of the view, so a second session must hand out the same numbers as the
  // first.
  int picture, divided[2], sound, file, font;
  int fontWidth;
  std::uint32_t untouchedPixel, drawnPixel;

  // The defaulted comparison checks every field, including both cells of `divided`.
  bool operator==(const SessionView&) const = default;
};

// GoogleTest prints a `SessionView` with this on a failed comparison; `std::hex` applies to the
// two pixels at the end.
void PrintTo(const SessionView& v, std::ostream* out) {
  *out << "{windowed " << v.windowed << ", vsync " << v.vsync << ", caption \"" << v.caption
       << "\", picture " << v.picture << ", cells " << v.divided[0] << " " << v.divided[1] << ", sound "
       << v.sound << ", file " << v.file << ", font " << v.font << " width " << v.fontWidth << std::hex
       << ", untouched pixel " << v.untouchedPixel << ", drawn pixel " << v.drawnPixel << "}";
}

// A short 8-bit mono WAV of silence.
void writeSilentWav(const char* path) {
  // Writes the value's low `bytes` bytes, lowest first, as WAV headers require.
  const auto le = [](std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  constexpr std::uint32_t kRate = 8000, kSamples = 800;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  // The RIFF size counts everything after its own eight bytes: 36 header bytes plus 800 data
  // bytes.
  le(out, 36 + kSamples, 4);
  out << "WAVEfmt ";
  le(out, 16, 4);
  le(out, 1, 2);  // PCM
  le(out, 1, 2);  // mono
  le(out, kRate, 4);
  // The byte rate equals the sample rate because each sample is one byte in one channel; block
  // alignment is 1 and bits per sample 8.
  le(out, kRate, 4);
  le(out, 1, 2);
  le(out, 8, 2);
  out << "data";
  le(out, kSamples, 4);
  // 0x80 is the midpoint of unsigned 8-bit PCM, so 800 of these samples are 0.1 s of silence at
  // 8000 Hz.
  for (std::uint32_t i = 0; i < kSamples; ++i) out.put(static_cast<char>(0x80));
}

SessionView runScriptedSession(HeadlessHost& host) {
  // Brightness, blend, filter and a font are all set before the start, to check that the first
  // session still starts from the defaults.
  SetDrawBrightness(10, 20, 30);
  SetBlendMode(platform::BlendMode::Subtract, 100);
  SetSamplingFilter(1);
  const int font = CreateFontToHandle(16);
  EXPECT_EQ(platformStart(), 0);
  SessionView view{};
  view.windowed = host.windowSettings().windowed;
  view.vsync = host.windowSettings().vsync;
  view.caption = host.windowSettings().caption;
  view.font = font;
  view.fontWidth = GetTextWidthWithFont("ABC", 3, font);
  view.picture = LoadImageToHandle("sheet.png");
  // Cuts the 4 × 2 sheet into two 2 × 2 cells, two across and one down.
  LoadImageDivided("sheet.png", 2, 2, 1, 2, 2, view.divided);
  view.sound = LoadSoundToHandle("tone.wav", 1);
  view.file = OpenFileForReading("sheet.png");
  FlipScreen();
  // Nothing has been drawn yet, so the first presented pixel must be black.
  view.untouchedPixel = host.lastFrame().at(0);
  // Stretches the 4 × 2 picture to 8 × 8, so pixel (3, 3) maps into the red half near the blue
  // boundary.
  DrawImageStretched(0, 0, 8, 8, view.picture, 0);
  FlipScreen();
  // Red under nearest sampling; filtering would mix in the blue beside it.
  view.drawnPixel = host.lastFrame().at(3 * 640 + 3);
  // Left behind on purpose: the next session must not see any of it.
  ChangeWindowMode(0);
  SetWindowCaption("left over");
  SetFlipVSyncWait(0);
  SetDrawBrightness(200, 100, 50);
  SetBlendMode(platform::BlendMode::Add, 30);
  DrawRectangleShape(0, 0, 640, 480, 0x123456, 1);
  EXPECT_EQ(platformEnd(), 0);
  return view;
}

TEST_F(PlatformApi, ASecondSessionStartsAsCleanAsTheFirst) {
  // A 4 x 2 picture: left half red, right half blue.
  std::vector<std::uint32_t> pixels(8);
  for (int i = 0; i < 8; ++i) pixels[static_cast<std::size_t>(i)] = (i % 4) < 2 ? 0xFF0000u : 0x0000FFu;
  ASSERT_TRUE(platform::writePng("sheet.png", pixels.data(), 4, 2));
  writeSilentWav("tone.wav");
  const SessionView first = runScriptedSession(host);
  EXPECT_TRUE(first.windowed);
  EXPECT_TRUE(first.vsync);
  EXPECT_GT(first.fontWidth, 0);
  EXPECT_EQ(first.untouchedPixel, 0u);
  EXPECT_GT(first.sound, 0);
  EXPECT_EQ(first.drawnPixel, 0xFF0000u) << "drawn unblended at full brightness, unfiltered";
  const SessionView second = runScriptedSession(host);
  // The second session must match the first in every field, handle numbers included.
  EXPECT_EQ(second, first);
}

// On a real machine the sound output opens after the first frame; the frame
// after it has opened decodes what was loaded meanwhile.
TEST_F(PlatformApi, SoundsLoadedWhileTheOutputOpensAreDecodedByTheNextFrame) {
  start();
  writeSilentWav("tone.wav");
  // Closes the sound decoder and begins reopening it, so the load below happens while the output
  // is still opening.
  platform::closeSoundDecoder();
  platform::beginOpeningSoundDecoder(false, true);
  const int sound = LoadSoundToHandle("tone.wav", 1);
  ASSERT_GT(sound, 0);
  platform::allowSoundDecoderOpening();
  ASSERT_EQ(platform::soundDecoderState(true), platform::SoundDecoderState::Open);
  FlipScreen();
  // Removing the file proves the sound was decoded by the frame, not read when it plays.
  std::filesystem::remove("tone.wav");  // decoded by now: the file is no longer read
  ASSERT_EQ(PlaySoundHandle(sound, platform::PlayKind::Once), 0);
  ASSERT_EQ(host.soundCalls().size(), 1U);
  EXPECT_EQ(host.soundCalls()[0].handle, sound);
  EXPECT_TRUE(host.messageBoxes().empty()) << "nothing to tell";
}

TEST_F(PlatformApi, RefusesASecondCopyInTheSameFolder) {
  // A lock on "game.lock" in the current folder stands for another copy; starting fails until it
  // is released.
  platform::InstanceLock otherCopy;
  ASSERT_TRUE(otherCopy.acquire("game.lock"));
  EXPECT_EQ(platformStart(), -1);
  EXPECT_FALSE(host.isOpen());
  otherCopy.release();
  EXPECT_EQ(platformStart(), 0);
}

// How the start-up tells a second copy apart from a lock file it cannot use.
TEST_F(PlatformApi, LockFailuresAreToldByTheirCause) {
  const struct {
    const char* name;
    std::function<void()> prepare;
    bool needsNonRoot;
    // The expected `errno` whose `strerror` text the start-up message must contain.
    int reason;  // 0: another copy holds the lock
  } cases[] = {
      {"a directory where the lock file belongs",
       [] { std::filesystem::create_directories("game.lock/in-the-way"); }, false, EISDIR},
      {"a read-only game folder",
       [] {
         std::filesystem::permissions(
             ".", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       },
       true, EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The read-only case is skipped under root, since root opens the lock file anyway.
    if (c.needsNonRoot && ::geteuid() == 0) {
      // Root opens the file whatever the folder's permissions say.
      std::printf("skipped \"%s\": cannot be made as root\n", c.name);
      continue;
    }
    // A nested temporary folder for each case keeps the blocking directory or changed permissions
    // from reaching the next case.
    testsupport::TempFolder own;
    c.prepare();
    testing::internal::CaptureStderr();
    EXPECT_EQ(platformStart(), -1);
    const std::string message = testing::internal::GetCapturedStderr();
    // Write permission is restored before any check can fail, so the folder can still be removed
    // afterwards.
    std::filesystem::permissions(own.path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(host.isOpen());
    // A lock file that cannot be opened must not be reported as a second copy.
    EXPECT_EQ(message.find("already running"), std::string::npos) << message;
    EXPECT_NE(message.find((own.path() / "game.lock").string()), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(c.reason)), std::string::npos) << message;
  }
}

TEST_F(PlatformApi, ALockHeldByAnotherProcessIsASecondCopy) {
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // A forked child holds the lock in another process. The "ready" pipe blocks the parent until the
  // child has tried to take it; "done" keeps the child holding it until the parent has tried to
  // start.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other copy: takes the lock, says so, and holds it until told.
    platform::InstanceLock other;
    // The `(void)!` casts discard results the library marks as must-use. `_exit` ends the child
    // without running the test framework's exit handlers.
    const char took = other.acquire("game.lock") ? 'y' : 'n';
    (void)!::write(ready[1], &took, 1);
    char wait;
    (void)!::read(done[0], &wait, 1);
    ::_exit(0);
  }
  char took = 0;
  // Blocks until the child reports, so the start below never races the child's acquire.
  ASSERT_EQ(::read(ready[0], &took, 1), 1);
  EXPECT_EQ(took, 'y');
  testing::internal::CaptureStderr();
  EXPECT_EQ(platformStart(), -1);
  const std::string message = testing::internal::GetCapturedStderr();
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (const int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  EXPECT_NE(message.find("another copy of the game is already running"), std::string::npos) << message;
  EXPECT_EQ(platformStart(), 0) << "the lock is free once the other copy is gone";
}

TEST_F(PlatformApi, HoldsTheLockWhileRunningAndFreesItAtTheEnd) {
  start();
  platform::InstanceLock otherCopy;
  // The running session holds the lock, so no second acquire succeeds until `platformEnd` frees
  // it.
  EXPECT_FALSE(otherCopy.acquire("game.lock"));
  platformEnd();
  EXPECT_TRUE(otherCopy.acquire("game.lock"));
}

TEST_F(PlatformApi, NoDisplayFailsStartAndLeavesNothingHeld) {
  // A failing window open makes the start fail, and the lock taken before it must be released as
  // well.
  host.failOpen("no display available: test");
  EXPECT_EQ(platformStart(), -1);
  platform::InstanceLock next;
  EXPECT_TRUE(next.acquire("game.lock"));
}

// The game joins the window system before its start, to decode its first
// pictures meanwhile; a start that never follows lets everything go.
TEST_F(PlatformApi, AConnectionWithoutAStartIsLetGoAtTheEnd) {
  EXPECT_EQ(platformConnect(), 0);
  EXPECT_EQ(platformConnect(), 0) << "joining again changes nothing";
  // Connecting alone is not a session, so ending returns -1, yet it still releases the connection
  // and the lock.
  EXPECT_EQ(platformEnd(), -1) << "no session ran";
  platform::InstanceLock next;
  EXPECT_TRUE(next.acquire("game.lock"));
  next.release();
  start();
  EXPECT_TRUE(host.isOpen());
}

TEST_F(PlatformApi, CallsBeforeStartAreHarmless) {
  EXPECT_EQ(SetDrawBrightness(10, 20, 30), 0);
  EXPECT_EQ(SetBlendMode(platform::BlendMode::Alpha, 128), 0);
  EXPECT_EQ(GetMillisecondCount(), 0);
  // Before the start, `ProcessMessage` returns nonzero, the value that ends a main loop.
  // `FlipScreen` fails, and a file that cannot be opened gives handle 0.
  EXPECT_NE(ProcessMessage(), 0);
  EXPECT_EQ(IsKeyPressed(platform::key::Escape), 0);
  EXPECT_EQ(GetPadInputBits(1), 0);
  EXPECT_EQ(FlipScreen(), -1);
  WaitMilliseconds(100);
  EXPECT_EQ(OpenFileForReading("no such file"), 0);
}

TEST_F(PlatformApi, VirtualClockMovesOnlyByWaiting) {
  start();
  const int before = GetMillisecondCount();
  EXPECT_EQ(GetMillisecondCount(), before);
  WaitMilliseconds(16);
  WaitMilliseconds(0);
  WaitMilliseconds(-5);
  // Only waits move the clock; a wait of 0 or a negative wait adds nothing, so the total is before
  // + 16.
  EXPECT_EQ(GetMillisecondCount(), before + 16);
}

TEST_F(PlatformApi, ScriptedKeysAndPadFollowThePasses) {
  // Keys and pad bits are held from the first pass to the last, both inclusive. Closing at pass 5
  // makes that pass's `ProcessMessage` return nonzero.
  host.holdKey(platform::key::Up, 2, 3);
  host.holdPad(1u << 4, 3, 3);
  host.closeAtPass(5);
  start();
  struct Seen {
    int up;
    int z;
    int pad;
  };
  std::vector<Seen> seen;
  // Entry 0 is read before any pass; passes 1 to 4 follow. Up is seen at passes 2 and 3, and pad
  // bit 4 (value 16) only at pass 3.
  seen.push_back({IsKeyPressed(platform::key::Up), IsKeyPressed(platform::key::Z), GetPadInputBits(1)});
  while (ProcessMessage() == 0) {
    char table[256];
    GetKeyStateTable(table);
    seen.push_back({table[platform::key::Up], table[platform::key::Z], GetPadInputBits(1)});
  }
  const std::vector<Seen> expected = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 16}, {0, 0, 0}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(seen[i].up, expected[i].up) << "pass " << i;
    EXPECT_EQ(seen[i].z, expected[i].z) << "pass " << i;
    EXPECT_EQ(seen[i].pad, expected[i].pad) << "pass " << i;
  }
  // The closing pass counts too, so five passes ran.
  EXPECT_EQ(host.passes(), 5);
}

TEST_F(PlatformApi, OutOfRangeKeysAndOtherPadsAreNeverDown) {
  // Held from pass 0, the key is already down right after the start, before any `ProcessMessage`.
  host.holdKey(platform::key::Escape, 0, 10);
  host.holdPad(0xFFFFFFFFu, 0, 10);
  start();
  EXPECT_EQ(IsKeyPressed(platform::key::Escape), 1);
  EXPECT_EQ(IsKeyPressed(-1), 0);
  EXPECT_EQ(IsKeyPressed(256), 0);
  // Only pad 1 is scripted, so pad 2 reads 0 even with every bit of pad 1 held.
  EXPECT_EQ(GetPadInputBits(2), 0);
}

TEST(KeyCodes, SettingsCodesOfCommonKeys) {
  // SDL's scancode numbers (USB usage ids) against the settings-file codes.
  const struct {
    int scancode;
    int code;
  } cases[] = {
      {41, platform::key::Escape}, {82, platform::key::Up}, {81, platform::key::Down},
      {80, platform::key::Left},   {79, platform::key::Right}, {29, platform::key::Z},
      {27, platform::key::X},      {6, platform::key::C},   {4, platform::key::A},
      {22, platform::key::S},      {7, platform::key::D},   {40, 0x1C /* Return */},
      {44, 0x39 /* Space */},      {-1, 0},                 {100000, 0},
  };
  // Unknown scancodes, negative or too large, map to code 0.
  for (const auto& c : cases) EXPECT_EQ(platform::keyCodeFromScancode(c.scancode), c.code) << c.scancode;
}

TEST_F(PlatformApi, InvalidHandlesDoNothing) {
  start();
  ClearScreen();
  // 0, a negative number and a handle never issued must each return -1 and draw nothing.
  for (const int handle : {0, -1, 12345}) {
    EXPECT_EQ(DrawImage(0, 0, handle, 0), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 10, 10, handle, 0), -1);
    EXPECT_EQ(DrawImageRotated(5, 5, 0, 0, 1.0, 0.5, handle, 0, 0), -1);
    int w = 7, h = 7;
    EXPECT_EQ(GetImageSize(handle, &w, &h), -1);
    EXPECT_EQ(DeleteImageHandle(handle), -1);
    EXPECT_EQ(PlaySoundHandle(handle, platform::PlayKind::Once), -1);
    EXPECT_EQ(DeleteSoundHandle(handle), -1);
    EXPECT_EQ(ReadFileLine(nullptr, handle), -1);
  }
  FlipScreen();
  EXPECT_EQ(presentedPixel(0, 0), 0u);
}

TEST_F(PlatformApi, PicturesLoadCutAndDraw) {
  // A 4 x 2 picture: left half red, right half blue.
  std::vector<std::uint32_t> pixels(8);
  for (int i = 0; i < 8; ++i) pixels[static_cast<std::size_t>(i)] = (i % 4) < 2 ? 0xFF0000u : 0x0000FFu;
  ASSERT_TRUE(platform::writePng("sheet.png", pixels.data(), 4, 2));
  start();

  const int whole = LoadImageToHandle("sheet.png");
  ASSERT_GT(whole, 0);
  int w = 0, h = 0;
  EXPECT_EQ(GetImageSize(whole, &w, &h), 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);

  int cells[2] = {-1, -1};
  ASSERT_EQ(LoadImageDivided("sheet.png", 2, 2, 1, 2, 2, cells), 0);
  EXPECT_EQ(GetImageSize(cells[1], &w, &h), 0);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);

  int tooBig[4];
  // Two rows of two 2 × 2 cells need a 4 × 4 sheet, but the sheet is 4 × 2, so the cut fails.
  EXPECT_EQ(LoadImageDivided("sheet.png", 4, 2, 2, 2, 2, tooBig), -1) << "the sheet is too small";
  EXPECT_EQ(LoadImageToHandle("missing.png"), -1);
  std::ofstream("broken.png") << "not a picture";
  EXPECT_EQ(LoadImageToHandle("broken.png"), -1);

  ClearScreen();
  DrawImage(10, 10, cells[0], 0);
  DrawImage(20, 10, cells[1], 0);
  FlipScreen();
  EXPECT_EQ(presentedPixel(10, 10), 0xFF0000u);
  EXPECT_EQ(presentedPixel(11, 11), 0xFF0000u);
  // Cell 0 covers x 10 and 11, so x 12 must stay black.
  EXPECT_EQ(presentedPixel(12, 10), 0u) << "a cell draws nothing of its neighbour";
  EXPECT_EQ(presentedPixel(20, 10), 0x0000FFu);

  EXPECT_EQ(DeleteImageHandle(cells[0]), 0);
  EXPECT_EQ(DrawImage(0, 0, cells[0], 0), -1);
  // Deleting one cell leaves the shared sheet alive for the other cell.
  EXPECT_EQ(DrawImage(0, 0, cells[1], 0), 0) << "the sheet lives while one cell does";
}

TEST_F(PlatformApi, ColoursPackAndMinusOneIsWhite) {
  EXPECT_EQ(MakeScreenColor(255, 128, 1), 0xFF8001);
  // Channels are clamped to 0 to 255, so 300 becomes FF and -4 becomes 00.
  EXPECT_EQ(MakeScreenColor(300, -4, 0), 0xFF0000);
  start();
  SetBlendMode(platform::BlendMode::None, 255);
  ClearScreen();
  DrawRectangleShape(0, 0, 2, 2, -1, 1);
  FlipScreen();
  EXPECT_EQ(presentedPixel(1, 1), 0xFFFFFFu);
  // The 2 × 2 rectangle covers pixels 0 and 1 on each axis.
  EXPECT_EQ(presentedPixel(2, 2), 0u) << "right and bottom edges are exclusive";
}

TEST_F(PlatformApi, FontsWorkAcrossStartUpAndAnswerMinusOneAfterShutDown) {
  const int early = CreateFontToHandle(16);
  start();
  EXPECT_GT(GetTextWidthWithFont("ABC", 3, early), 0) << "a font made before start-up works after it";
  platformEnd();
  // After shutdown, even a font handle made before the start is no longer valid.
  EXPECT_EQ(DeleteFontHandle(early), -1);
}

}  // namespace

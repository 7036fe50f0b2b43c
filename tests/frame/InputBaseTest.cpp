// The hold counters and the two button tests, driven pass by pass through the
// headless host as the main loop drives them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/Config.h"
#include "frame/InputBase.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace {

// Column of the Decide button in each device's hold counters and in the binding tables of Config.
constexpr int kDecide = buttonIndex(GameButton::Decide);

// Every test starts the game on the headless host with the default bindings and ends it
// afterwards, so each test begins with nothing held.
class InputButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testsupport::startHeadlessGame(host));  // no file here: the default bindings
  }
  void TearDown() override { testsupport::endHeadlessGame(); }

  void pass() { testsupport::mainLoopPass(); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

TEST_F(InputButtons, HeldButtonTriggersOnceAndRepeatsOnSchedule) {
  // Held from pass 1, Decide repeats at pass 1, next at pass 18, then every third pass up to 33,
  // then on every pass up to 40, the last pass held.
  const std::vector<int> repeatPasses = {1, 18, 21, 24, 27, 30, 33, 34, 35, 36, 37, 38, 39, 40};
  struct Device {
    const char* name;
    int index;  // in inputDevices()
    std::function<void(platform::HeadlessHost&, int first, int last)> hold;
  };
  const Device devices[] = {
      {"keyboard Z", 0, [](auto& h, int first, int last) { h.holdKey(44, first, last); }},
      {"pad button 1", 1, [](auto& h, int first, int last) { h.holdPad(1u << 4, first, last); }},
  };
  for (const Device& device : devices) {
    SCOPED_TRACE(device.name);
    // The hold starts on the next pass, so the 40 held passes line up with loop passes 1 to 40
    // however many passes earlier devices used.
    const int first = host.passes() + 1;
    device.hold(host, first, first + 39);
    std::vector<int> triggers, repeats;
    for (int p = 1; p <= 41; ++p) {
      pass();
      // The counter equals the number of passes held and falls to 0 on the first pass released; 1
      // - index names the other device, whose counter must stay at 0.
      EXPECT_EQ(inputDevices()[device.index]->hold[kDecide], p <= 40 ? p : 0) << "pass " << p;
      EXPECT_EQ(inputDevices()[1 - device.index]->hold[kDecide], 0) << "pass " << p;
      if (isTrigger(GameButton::Decide)) triggers.push_back(p);
      if (isRepeat(GameButton::Decide)) repeats.push_back(p);
    }
    EXPECT_EQ(triggers, std::vector<int>{1});
    EXPECT_EQ(repeats, repeatPasses);
  }
}

// A bound code outside 0 to 255 is never down, even with all 256 keys held.
TEST_F(InputButtons, OnlyRealScanCodesReadAsDown) {
  const int kEveryKey = -1;
  const struct {
    int code;     // bound to Decide
    int heldKey;  // or every key
    bool down;
  } cases[] = {
      {44, 44, true},          {0, 0, true},
      {255, 255, true},        {45, 44, false},
      {256, kEveryKey, false}, {300, kEveryKey, false},
      {-1, kEveryKey, false},  {INT_MIN, kEveryKey, false},
  };
  KeyBoardEvent& keyboard = static_cast<KeyBoardEvent&>(*inputDevices()[0]);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Config::instance().keyBoard[kDecide] = c.code;
    // Each case holds its keys for one pass only, so the next case starts with nothing held.
    const int p = host.passes() + 1;
    for (int key = 0; key < 256; ++key) {
      if (c.heldKey == kEveryKey || key == c.heldKey) host.holdKey(key, p, p);
    }
    ProcessMessage();
    EXPECT_EQ(keyboard.isDown(kDecide), c.down ? 1 : 0);
  }

  // Two buttons bound to one key both count.
  Config::instance().keyBoard[kDecide] = 44;
  // Menu is bound to the same key as Decide.
  Config::instance().keyBoard[buttonIndex(GameButton::Menu)] = 44;
  host.holdKey(44, host.passes() + 1, host.passes() + 1);
  pass();
  EXPECT_TRUE(isTrigger(GameButton::Decide));
  EXPECT_TRUE(isTrigger(GameButton::Menu));

  // Indexes that are no button are never down, whatever is held.
  for (int button : {-1, kGameButtonCount, INT_MAX}) {
    EXPECT_EQ(inputDevices()[0]->isDown(button), 0);
    EXPECT_EQ(inputDevices()[1]->isDown(button), 0);
  }
}

// The bound number n reads bit (n - 1) modulo 32, so 0 reads bit 31 and -1 reads bit 30.
TEST_F(InputButtons, PadBitNumbersWrapModulo32) {
  const struct {
    int number;  // bound to Decide
    int bit;
  } cases[] = {{1, 0}, {5, 4}, {32, 31}, {0, 31}, {33, 0}, {-1, 30}, {INT_MIN, 31}, {INT_MAX, 30}};
  GamePadEvent& pad = static_cast<GamePadEvent&>(*inputDevices()[1]);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Config::instance().gamePad[kDecide] = c.number;
    const std::uint32_t bit = 1u << c.bit;
    const int p = host.passes() + 1;
    host.holdPad(bit, p, p);
    // On the second pass every bit but this one is held, so isDown must look at this bit alone.
    host.holdPad(~bit, p + 1, p + 1);
    ProcessMessage();
    EXPECT_EQ(pad.isDown(kDecide), 1) << "only its bit held";
    ProcessMessage();
    EXPECT_EQ(pad.isDown(kDecide), 0) << "every other bit held";
  }
}

}  // namespace

// The real host's input on SDL's dummy drivers: what a read reports when key
// and pad events came in between two event pumps, as they do on a loaded
// machine, where a press and its release can both land before the next read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/SdlHost.h"
#include "platform/SdlTestEvents.h"

namespace {

using platform::SdlHost;
namespace sdltest = platform::sdltest;

// SDL scancodes (USB usage ids) of the keys used below.
constexpr int kScanRight = 79;
constexpr int kScanEscape = 41;
// SDL's game controller buttons, and the pad bits the game reads for them.
constexpr int kButtonA = 0;
constexpr int kButtonDpadRight = 14;
constexpr std::uint32_t kBitA = 1u << 4;  // button 1
constexpr std::uint32_t kBitRight = 1u << 2;

class SdlHostInput : public ::testing::Test {
 protected:
  void SetUp() override {
    sdltest::useDummyDrivers();
    std::string error;
    ASSERT_TRUE(host.open(platform::WindowSettings{}, error)) << error;
  }
  void TearDown() override { host.close(); }

  // The key as each of two reads in one pass sees it ('1' down, '0' up):
  // the game reads the keyboard several times per pass.
  std::string readKeyTwice(int code) {
    std::string seen;
    for (int read = 0; read < 2; ++read) {
      std::uint8_t keys[256] = {};
      host.readKeys(keys);
      seen += keys[code] != 0 ? '1' : '0';
    }
    return seen;
  }

  SdlHost host;
};

// Per pass, the events that came in since the last pass, then the pump.
struct KeyEvent {
  int scancode;
  bool down;
};

TEST_F(SdlHostInput, AKeyPressedSinceTheLastPumpReadsDownForThatPassOnly) {
  struct Case {
    const char* what;
    std::vector<std::vector<KeyEvent>> passes;
    int code;
    std::vector<std::string> want;  // per pass, both reads
  };
  const Case cases[] = {
      {"a tap between two reads",
       {{{kScanRight, true}, {kScanRight, false}}, {}},
       platform::key::Right,
       {"11", "00"}},
      {"a tap of Escape",
       {{}, {{kScanEscape, true}, {kScanEscape, false}}, {}},
       platform::key::Escape,
       {"00", "11", "00"}},
      {"a tap in each of two passes apart",
       {{{kScanRight, true}, {kScanRight, false}}, {}, {{kScanRight, true}, {kScanRight, false}}},
       platform::key::Right,
       {"11", "00", "11"}},
      {"only a release", {{{kScanRight, false}}}, platform::key::Right, {"00"}},
      {"another key's tap", {{{kScanEscape, true}, {kScanEscape, false}}}, platform::key::Right, {"00"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(host.pumpEvents()) << "a pass before the case leaves nothing pressed";
    std::vector<std::string> seen;
    for (const auto& events : c.passes) {
      for (const KeyEvent& e : events) ASSERT_TRUE(sdltest::pushKey(e.scancode, e.down)) << c.what;
      ASSERT_TRUE(host.pumpEvents()) << c.what;
      seen.push_back(readKeyTwice(c.code));
    }
    EXPECT_EQ(seen, c.want) << c.what;
  }
}

TEST_F(SdlHostInput, APadButtonTappedCountsForOnePassAndAHeldOneWhileHeld) {
  sdltest::VirtualPad pad;
  ASSERT_TRUE(pad.attached());
  ASSERT_TRUE(host.pumpEvents());
  ASSERT_EQ(host.padBits(), 0u) << "the software pad is the host's pad and rests";

  // A press and its release between two pumps, for a button and the d-pad.
  ASSERT_TRUE(pad.pushButton(kButtonA, true));
  ASSERT_TRUE(pad.pushButton(kButtonA, false));
  ASSERT_TRUE(pad.pushButton(kButtonDpadRight, true));
  ASSERT_TRUE(pad.pushButton(kButtonDpadRight, false));
  ASSERT_TRUE(host.pumpEvents());
  EXPECT_EQ(host.padBits(), kBitA | kBitRight);
  EXPECT_EQ(host.padBits(), kBitA | kBitRight) << "every read of the pass";
  ASSERT_TRUE(host.pumpEvents());
  EXPECT_EQ(host.padBits(), 0u);

  // Held across pumps, it reads down on each until it is let go.
  std::vector<std::uint32_t> seen;
  ASSERT_TRUE(pad.setButton(kButtonA, true));
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(host.pumpEvents());
    seen.push_back(host.padBits());
  }
  ASSERT_TRUE(pad.setButton(kButtonA, false));
  ASSERT_TRUE(host.pumpEvents());
  seen.push_back(host.padBits());
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{kBitA, kBitA, kBitA, 0u}));
}

}  // namespace

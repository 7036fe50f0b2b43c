// Shared ground for the window tests: the platform on the headless host in a
// temporary folder, a skin sheet whose every piece has its own colour, the
// main loop's input pass and the presented frame as pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "frame/Config.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace windowtest {

namespace fs = std::filesystem;

// The fixture skin: cell (0, 0) the corner with a marked outer pixel, cell
// (1, 0) the horizontal edge in two halves, cell (0, 1) the vertical edge.
constexpr std::uint32_t kCorner = 0xC04040;
constexpr std::uint32_t kCornerTip = 0xFF8080;
constexpr std::uint32_t kEdgeOuter = 0x40C040;  // upper half of the horizontal edge
constexpr std::uint32_t kEdgeInner = 0x208020;  // lower half
constexpr std::uint32_t kSide = 0x4040C0;
constexpr std::uint32_t kUnused = 0xFFFF00;
constexpr std::uint32_t kBack = 0x606060;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Key codes of the default bindings.
constexpr int kKeyDown = 208;
constexpr int kKeyUp = 200;
constexpr int kKeyLeft = 203;
constexpr int kKeyRight = 205;
constexpr int kKeyDecide = 44;
constexpr int kKeyCancel = 45;
constexpr int kKeyMenu = 46;
constexpr int kKeyFast = 32;

inline std::uint32_t skinPixel(int x, int y) {
  const int c = x / 16;
  const int r = y / 16;
  if (c == 0 && r == 0) return x == 0 && y == 0 ? kCornerTip : kCorner;
  if (c == 1 && r == 0) return y < 8 ? kEdgeOuter : kEdgeInner;
  if (c == 0 && r == 1) return kSide;
  return kUnused;
}

using Frame = std::vector<std::uint32_t>;

inline std::uint32_t at(const Frame& frame, int x, int y) {
  return frame[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)] & 0xFFFFFFu;
}

class WindowFixture : public ::testing::Test {
 protected:
  // The one-colour-per-piece skin, or the game's own pictures and sounds.
  void SetUp() override { start(false); }
  void start(bool realAssets) {
    std::vector<AssetId> copied = {AssetId::CursorSound, AssetId::OpenSound, AssetId::CloseSound};  // the menu sounds
    if (realAssets) copied.insert(copied.end(), {AssetId::WindowSkin, AssetId::WindowBackground});
    for (AssetId id : copied) {
      const fs::path path = resource(id).path;
      fs::create_directories(path.parent_path());
      fs::copy_file(testsupport::gameFolder() / path, path);
    }
    if (!realAssets) {
      testsupport::writePicture(resource(AssetId::WindowSkin).path, 32, 32, skinPixel);
      testsupport::writePicture(resource(AssetId::WindowBackground).path, 8, 8, [](int, int) { return kBack; });
    }
    ASSERT_TRUE(testsupport::startHeadlessGame(host));  // no file here: the default bindings
    SetSamplingFilter(0);
    SetBlendMode(platform::BlendMode::None, 255);
    SetDrawBrightness(255, 255, 255);
    ClearScreen();
  }
  void TearDown() override {
    HandleRegistry::instance().releaseUnused();
    ClearScreen();
    testsupport::endHeadlessGame();
  }

  // One main-loop pass with these keys pressed: the message pump, then the
  // keyboard and the pad.
  void pass(std::initializer_list<int> keys = {}) {
    const int p = host.passes() + 1;
    for (int key : keys) host.holdKey(key, p, p);
    testsupport::mainLoopPass();
  }

  // Presents what was drawn and clears for the next picture.
  Frame present() {
    FlipScreen();
    Frame frame = host.lastFrame();
    ClearScreen();
    return frame;
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

}  // namespace windowtest

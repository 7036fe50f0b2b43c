// Fixtures for the world tests. A floor map is plain data, so the grid,
// generator and world tests need no platform, no pictures and no game
// folder; only the drawing tests start the platform on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"

#include "platform/HeadlessHost.h"
#include "platform/Random.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tools/FloorText.h"

// A world record with what the floor generator reads and fills, and a camera
// of its own. Scripted random sources are let go of after each test.
class FloorWorldFixture : public ::testing::Test {
 protected:
  void TearDown() override { platform::setRandomSource(nullptr); }

  const World& world() const { return floor_.world; }
  const FloorMap& map() const { return *floor_.world.floorMap; }

  floortext::FloorWorld floor_;
};

// For the tests that draw: the platform started on the headless host, in a
// fresh working folder.
class HeadlessPlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(testsupport::startHeadlessGame(host_)); }
  // Derived fixtures delete their world objects first.
  void TearDown() override { testsupport::endHeadlessGame(); }

  // A plain grey picture of w x h where the game looks for `id`, so an effect
  // or a sign can be drawn without the game folder.
  static void writeGreyPicture(AssetId id, int w, int h) {
    testsupport::writePicture(resource(id).path, w, h, [](int, int) { return 0xFF808080u; });
  }

  // A tenth of a second of a square wave, as 16-bit mono PCM WAV, where the
  // game looks for `id`, so a sound loads and plays without the game folder.
  static void writeShortWav(AssetId id) {
    const std::string path = resource(id).path;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::uint32_t samples = 2205;
    std::vector<std::uint8_t> bytes;
    const auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    const auto put = [&](std::uint32_t x, int size) {
      for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
    };
    text("RIFF");
    put(36 + samples * 2, 4);
    text("WAVE");
    text("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(22050, 4);
    put(44100, 4);
    put(2, 2);
    put(16, 2);
    text("data");
    put(samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i) put((i / 25) % 2 ? 0x1000 : 0xF000, 2);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  testsupport::TempFolder folder_;
  platform::HeadlessHost host_;
};

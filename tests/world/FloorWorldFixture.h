// Fixtures for the floor tests. A floor map loads its two pictures when it is
// made, so every one of them works in a fresh folder holding the game's
// copies of those pictures, with the platform started on the headless host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/HeadlessHost.h"
#include "platform/Random.h"
#include "scenes/GameContext.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tools/FloorText.h"

class FloorPicturesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories("Gfx");
    fs::copy(testsupport::gameFolder() / "Gfx" / "Map", "Gfx/Map", fs::copy_options::recursive);
    ASSERT_TRUE(testsupport::startHeadlessGame(host_));
  }
  // Derived fixtures delete their floor objects first.
  void TearDown() override {
    platform::setRandomSource(nullptr);
    gameContext = nullptr;
    testsupport::endHeadlessGame();
  }

  testsupport::TempFolder folder_;
  platform::HeadlessHost host_;
};

// A game context with what the floor generator reads and fills.
class FloorWorldFixture : public FloorPicturesFixture {
 protected:
  void SetUp() override {
    FloorPicturesFixture::SetUp();
    if (HasFatalFailure()) return;
    world_ = std::make_unique<floortext::FloorWorld>();
  }
  void TearDown() override {
    world_.reset();
    FloorPicturesFixture::TearDown();
  }

  const GameContext& context() const { return world_->context; }
  const FloorMap& map() const { return *world_->context.floorMap; }

  std::unique_ptr<floortext::FloorWorld> world_;
};

// The test card run end to end on the headless host: it starts, draws a
// floor, sprites and text every frame, and ends on Escape or a closed window.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/TestCard.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

class TestCardRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(testsupport::gameFolder() / "testcard", folder.path() / "testcard");
  }
  void TearDown() override { platformUseHost(nullptr); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

TEST_F(TestCardRun, DrawsUntilEscape) {
  host.holdKey(platform::key::Escape, 30, 30);
  EXPECT_EQ(runTestCard(host), 0);
  EXPECT_EQ(host.framesPresented(), 30);
  EXPECT_FALSE(host.isOpen());
  // The floor fills the lower middle of the picture.
  EXPECT_NE(host.lastFrame().at(400 * 640 + 320), 0u);
}

TEST_F(TestCardRun, EndsWhenTheWindowCloses) {
  host.closeAtPass(3);
  EXPECT_EQ(runTestCard(host), 0);
  EXPECT_EQ(host.framesPresented(), 2);
}

TEST_F(TestCardRun, FailsWithoutADisplay) {
  host.failOpen("no display available: test");
  EXPECT_EQ(runTestCard(host), -1);
}

}  // namespace

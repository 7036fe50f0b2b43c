// The game run end to end from its first mode on the headless host: it
// starts, draws every frame, and ends on Escape or a closed window with the
// settings written.
#include <gtest/gtest.h>

#include <filesystem>

#include "frame/Config.h"
#include "frame/GameMain.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "support/TempFolder.h"

namespace {

class GameRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(testsupport::gameFolder() / "Gfx", folder.path() / "Gfx",
                          std::filesystem::copy_options::recursive);
    Config::instance().load();
    SaveData::instance().path.clear();
  }
  void TearDown() override { platformUseHost(nullptr); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

TEST_F(GameRun, DrawsUntilEscape) {
  host.holdKey(platform::key::Escape, 30, 30);
  EXPECT_EQ(runGame(host), 0);
  EXPECT_EQ(host.framesPresented(), 30);
  EXPECT_FALSE(host.isOpen());
  EXPECT_TRUE(std::filesystem::exists("Config.ini"));
  // The floor fills the lower middle of the picture.
  EXPECT_NE(host.lastFrame().at(400 * 640 + 320), 0u);
}

TEST_F(GameRun, AMissingPictureEndsTheGameWithAMessage) {
  std::filesystem::remove(folder.path() / "Gfx" / "Unit" / "Char" / "master.png");
  testing::internal::CaptureStderr();
  EXPECT_EQ(runGame(host), 1);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("Exception : DX_DivTexture::load"), std::string::npos);
  EXPECT_NE(message.find("Gfx/Unit/Char/master.png"), std::string::npos) << "the message names the file";
  EXPECT_FALSE(std::filesystem::exists("Config.ini"));
}

}  // namespace

// The game run end to end from its first mode, the title, on the headless
// host: it starts, draws every frame, and ends on Escape with the settings
// written, or on a missing picture with a message naming it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "frame/Config.h"
#include "frame/GameMain.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/title/ModeTitle.h"
#include "support/TempFolder.h"

namespace {

class GameRunEndToEnd : public ::testing::Test {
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

// Run as the game's program runs it, the title picture decoded ahead.
TEST_F(GameRunEndToEnd, DrawsUntilEscape) {
  host.holdKey(platform::key::Escape, 90, 90);
  EXPECT_EQ(runGame(host, createTitleMode, titleModePictures()), 0);
  EXPECT_EQ(host.framesPresented(), 90);
  EXPECT_FALSE(host.isOpen());
  EXPECT_TRUE(std::filesystem::exists("Config.ini"));
  // Once faded in, the title picture fills the screen.
  int lit = 0;
  for (std::uint32_t pixel : host.lastFrame()) lit += pixel != 0;
  EXPECT_GT(lit, 640 * 480 / 2);
}

// Decoded ahead or not, the missing picture is told when the title loads it.
TEST_F(GameRunEndToEnd, AMissingPictureEndsTheGameWithAMessage) {
  std::filesystem::remove(folder.path() / "Gfx" / "System" / "title.png");
  testing::internal::CaptureStderr();
  EXPECT_EQ(runGame(host, createTitleMode, titleModePictures()), 1);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("Exception : DX_Texture::load"), std::string::npos);
  EXPECT_NE(message.find("Gfx/System/title.png"), std::string::npos) << "the message names the file";
  EXPECT_FALSE(std::filesystem::exists("Config.ini"));
  // A player who started the game from a desktop sees the same lines.
  std::string boxes;
  for (const auto& box : host.messageBoxes()) boxes += box.text + "\n";
  EXPECT_EQ(boxes, message);
}

}  // namespace

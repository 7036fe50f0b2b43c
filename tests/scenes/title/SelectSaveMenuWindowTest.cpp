// What the save-slot chooser tells its owner: the slot and the chooser's mode,
// once the slot's save file has been selected, and nothing otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/HandleRegistry.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "scenes/title/SelectSaveMenuWindow.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class SaveSlotChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se"});
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    SaveData::instance().path.clear();
  }
  void TearDown() override {
    SaveData::instance().path.clear();
    SaveData::instance().reset();
    HandleRegistry::instance().releaseUnused();
    testsupport::endHeadlessGame();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

TEST_F(SaveSlotChoice, ReportsTheSlotOnlyOnceItsFileIsSelected) {
  struct Case {
    const char* name;
    int mode;
    int page, row;
    // "slot/mode file", the file being the save file selected when the
    // owner hears; empty when the owner hears nothing.
    std::string reported;
    std::string savePath;  // selected afterwards
  };
  constexpr int kContinue = SelectSaveMenuWindow::Continue;
  constexpr int kNewGame = SelectSaveMenuWindow::NewGame;
  const std::string slot3 = "save/save03.KMsave";
  const std::string slot7 = "save/save07.KMsave";
  const Case cases[] = {
      {"continue on a saved slot", kContinue, 1, 2, "7/0 " + slot7, slot7},
      {"continue on an empty slot", kContinue, 0, 1, "", ""},
      {"new game on an empty slot", kNewGame, 0, 3, "3/1 " + slot3, slot3},
      {"new game on a saved slot", kNewGame, 1, 2, "7/1 " + slot7, slot7},
      {"cancel", kContinue, 0, -1, "", ""},
      {"menu or fast", kNewGame, 0, -2, "", ""},
  };
  fs::create_directories("save");
  std::ofstream(SelectSaveMenuWindow::saveFileName(7), std::ios::binary) << "saved";
  for (const Case& c : cases) {
    SaveData::instance().path.clear();
    std::vector<std::string> heard;
    SelectSaveMenuWindow chooser(c.mode, [&](int slot, int mode) {
      heard.push_back(std::to_string(slot) + "/" + std::to_string(mode) + " " + SaveData::instance().path);
    });
    chooser.onDecide(c.page, c.row);
    EXPECT_EQ(heard, c.reported.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.reported})
        << c.name;
    EXPECT_EQ(SaveData::instance().path, c.savePath) << c.name;
  }
}

// A folder in a slot's place is no save: the chooser lists it as empty, a
// continue on it is refused like one on an empty slot, and a game chosen
// over it is no damaged save to keep aside.
TEST_F(SaveSlotChoice, AFolderInASlotIsNoSave) {
  fs::create_directories(SelectSaveMenuWindow::saveFileName(3));
  std::ofstream(SelectSaveMenuWindow::saveFileName(7), std::ios::binary) << "saved";
  int heard = 0;
  SelectSaveMenuWindow chooser(SelectSaveMenuWindow::Continue, [&](int, int) { ++heard; });
  EXPECT_EQ(chooser.pages[0][3], "NO DATA");
  EXPECT_EQ(chooser.pages[1][2], "SAVE FILE 07");
  chooser.onDecide(0, 3);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(SaveData::instance().path, "");

  testing::internal::CaptureStderr();
  SaveData::instance().open(SelectSaveMenuWindow::saveFileName(3), true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not a damaged save, too short";
  EXPECT_EQ(SaveData::instance().record.floor, 1) << "a new game";
  EXPECT_TRUE(host.messageBoxes().empty());
}

}  // namespace

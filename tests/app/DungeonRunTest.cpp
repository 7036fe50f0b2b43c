// Saved games continued from the title into a dungeon, through the real
// main loop on the headless host: the floor is built and shown, a floor end
// (the stairs' path) writes the finished floor to the file, the next floor
// is built, and the program's end writes the floor reached.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/Config.h"
#include "frame/GameMain.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/dungeon/SelectWindow.h"
#include "scenes/title/ModeTitle.h"
#include "scenes/title/SelectSaveMenuWindow.h"
#include "scenes/village/ModeVillage.h"
#include "support/TempFolder.h"
#include "world/IWorldHost.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSlot = 7;

SaveRecord readSave() {
  std::array<std::uint8_t, SaveRecord::kSize> bytes{};
  std::ifstream(SelectSaveMenuWindow::saveFileName(kSlot), std::ios::binary)
      .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  SaveRecord record;
  record.fromBytes(bytes);
  return record;
}

void writeSave(std::int32_t location, std::int32_t floor) {
  SaveRecord record;
  record.formatTag = SaveRecord::kFormatTag;
  record.location = location;
  record.floor = floor;
  std::array<std::uint8_t, SaveRecord::kSize> bytes{};
  record.toBytes(bytes);
  fs::create_directories("save");
  std::ofstream(SelectSaveMenuWindow::saveFileName(kSlot), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class DungeonRunEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se", "Bgm", "Text"});
    Config::instance().load();
    SaveData::instance().path.clear();
  }
  void TearDown() override {
    platformUseHost(nullptr);
    Config::instance().setDefaults();
    SaveData::instance().path.clear();
    SaveData::instance().reset();
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

TEST_F(DungeonRunEndToEnd, AContinuedGameEndsAFloorAndTheFileFollows) {
  writeSave(2, 3);
  host.setRandomSeed(5);
  // Continue, the chooser's second page, row 2 (slot 7); then Decide leaves
  // the map-name card once the game proper has faded in.
  for (auto [key, at] : {std::pair{platform::key::Z, 10}, {platform::key::Right, 20}, {platform::key::Down, 22},
                         {platform::key::Down, 24}, {platform::key::Z, 26}, {platform::key::Z, 80}}) {
    host.holdKey(key, at, at);
  }
  host.holdKey(platform::key::Escape, 400, 400);

  int floorEndedAt = -1;
  bool readAfterFloorEnd = false;
  SaveRecord afterFloorEnd;
  int shownFloor = 0;
  int litOnFloor4 = 0;
  host.onPresent([&](const platform::Canvas&, int frameIndex) {
    if (floorEndedAt >= 0 && !readAfterFloorEnd && frameIndex > floorEndedAt) {
      afterFloorEnd = readSave();
      readAfterFloorEnd = true;
    }
    if (gameContext == nullptr) return;
    auto* dungeon = dynamic_cast<ModeDungeon*>(gameContext->topMode);
    if (dungeon == nullptr || dungeon->state != ModeDungeon::Play) return;
    shownFloor = gameContext->world.floorMap->floor;
    if (floorEndedAt < 0) {
      gameContext->world.host->endFloor();
      floorEndedAt = frameIndex;
    }
    if (shownFloor == 4 && litOnFloor4 == 0) {
      for (std::uint32_t pixel : host.lastFrame()) litOnFloor4 += (pixel & 0xFFFFFF) != 0;
    }
  });

  EXPECT_EQ(runGame(host, createTitleMode), 0);
  ASSERT_TRUE(readAfterFloorEnd) << "the dungeon was played";
  EXPECT_EQ(afterFloorEnd.location, 2);
  EXPECT_EQ(afterFloorEnd.floor, 3) << "the floor just finished";
  EXPECT_TRUE(afterFloorEnd.hasPlayer());
  EXPECT_EQ(shownFloor, 4);
  EXPECT_GT(litOnFloor4, 640 * 480 / 2) << "the floor scene fills the screen";
  const SaveRecord atExit = readSave();
  EXPECT_EQ(atExit.location, 2);
  EXPECT_EQ(atExit.floor, 4) << "the program's end writes the floor reached";
}

// A fresh heroine in the first dungeon walks onto the stairs of each floor
// (she is set down on them) and answers "はい": every floor end writes the
// floor just finished, and the last one hands over to the village with
// location 0; the first clear reaches the file with the write at exit.
TEST_F(DungeonRunEndToEnd, AFreshGameTakesTheStairsThroughTheFirstDungeonToItsClear) {
  writeSave(1, 1);
  host.setRandomSeed(9);
  // Continue slot 7, then on through every scene (the map-name card, the
  // first floor's event, the clear event) as they come.
  for (auto [key, at] : {std::pair{platform::key::Z, 10}, {platform::key::Right, 20}, {platform::key::Down, 22},
                         {platform::key::Down, 24}, {platform::key::Z, 26}}) {
    host.holdKey(key, at, at);
  }
  host.holdKey(platform::key::Escape, 2400, 2400);

  std::vector<SaveRecord> afterFloorEnds;
  int lastFloor = 0;
  int answeredAt = -1;
  int decidedAt = -1;
  bool inVillage = false;
  host.onPresent([&](const platform::Canvas&, int frameIndex) {
    if (gameContext == nullptr || gameContext->topMode == nullptr) return;
    auto* dungeon = dynamic_cast<ModeDungeon*>(gameContext->topMode);
    if (dungeon == nullptr) {
      if (dynamic_cast<ModeVillage*>(gameContext->topMode) != nullptr) inVillage = true;
      // The card or a scene: Menu held runs its transitions through, and
      // Decide now and then turns its pages.
      if (!inVillage) {
        host.holdKey(platform::key::C, frameIndex + 1, frameIndex + 1);
        if (frameIndex > decidedAt + 6) {
          host.holdKey(platform::key::Z, frameIndex + 2, frameIndex + 2);
          decidedAt = frameIndex;
        }
      }
      return;
    }
    World& world = gameContext->world;
    if (world.floorMap == nullptr) return;
    const int floor = world.floorMap->floor;
    if (floor != lastFloor) {
      if (lastFloor != 0) afterFloorEnds.push_back(readSave());
      lastFloor = floor;
    }
    if (dungeon->state != ModeDungeon::Play) {
      if (frameIndex > decidedAt + 40) {
        host.holdKey(platform::key::Z, frameIndex + 2, frameIndex + 2);
        decidedAt = frameIndex;
      }
      return;
    }
    if (gameContext->selectWindow != nullptr && gameContext->selectWindow->active) {
      if (answeredAt < 0 || frameIndex > answeredAt + 40) {
        host.holdKey(platform::key::Z, frameIndex + 10, frameIndex + 10);  // "はい"
        answeredAt = frameIndex;
      }
      return;
    }
    for (const auto& effect : world.fieldEffects->effects) {
      if (effect->kind != FieldEffect::kStairs) continue;
      world.player->x = effect->x;
      world.player->y = effect->y;
    }
  });

  EXPECT_EQ(runGame(host, createTitleMode), 0);
  ASSERT_EQ(afterFloorEnds.size(), 2u) << "floors 1 and 2 ended by the stairs";
  for (std::size_t i = 0; i < afterFloorEnds.size(); ++i) {
    EXPECT_EQ(afterFloorEnds[i].location, 1) << i;
    EXPECT_EQ(afterFloorEnds[i].floor, static_cast<int>(i) + 1) << "the floor just finished";
    EXPECT_TRUE(afterFloorEnds[i].eventSeen(SaveRecord::Event::Dungeon1FirstFloor)) << "shown on floor 1";
    EXPECT_FALSE(afterFloorEnds[i].dungeonCleared(1));
  }
  EXPECT_TRUE(inVillage) << "the last floor's stairs lead to the village";
  const SaveRecord atExit = readSave();
  EXPECT_EQ(atExit.location, 0);
  EXPECT_EQ(atExit.floor, 1);
  EXPECT_TRUE(atExit.dungeonCleared(1));
  EXPECT_TRUE(atExit.hasPlayer());
}

// The barn across program runs: a run continued in the village deposits the
// worn shield, and the file written at exit holds it in the barn and not in
// the bag; the next run withdraws it, and the file then holds it in the bag
// again with the barn empty.
TEST_F(DungeonRunEndToEnd, BarnDepositsAndWithdrawalsSurviveAnExitAndARestart) {
  {
    SaveRecord record;
    record.formatTag = SaveRecord::kFormatTag;
    record.location = 0;
    record.floor = 1;
    for (auto tutorial : {SaveRecord::Tutorial::VillageMenu, SaveRecord::Tutorial::DungeonMenu,
                          SaveRecord::Tutorial::Barn}) {
      record.setTutorialSeen(tutorial, true);
    }
    std::array<std::uint8_t, SaveRecord::kSize> bytes{};
    record.toBytes(bytes);
    fs::create_directories("save");
    std::ofstream(SelectSaveMenuWindow::saveFileName(kSlot), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Continue slot 7 into the village; then "倉庫", then `operation` ("預ける"
  // is row 0, "受け取る" row 1), the list's last item (row `item`),
  // "[選択終了]", and Escape.
  const auto run = [&](int operation, int item) {
    platform::HeadlessHost runHost;
    runHost.setRandomSeed(3);
    int at = 10;
    const auto press = [&](int key) {
      runHost.holdKey(key, at, at);
      at += 16;
    };
    press(platform::key::Z);
    at = 20;
    press(platform::key::Right);
    press(platform::key::Down);
    press(platform::key::Down);
    press(platform::key::Z);
    at += 120;  // the village fades in and opens its menu
    press(platform::key::Down);
    press(platform::key::Z);  // "倉庫"
    for (int i = 0; i < operation; ++i) press(platform::key::Down);
    press(platform::key::Z);
    for (int i = 0; i < item; ++i) press(platform::key::Down);
    press(platform::key::Z);  // mark it
    press(platform::key::Down);
    press(platform::key::Z);  // "[選択終了]", the row after the last item
    at += 30;
    runHost.holdKey(platform::key::Escape, at, at);
    EXPECT_EQ(runGame(runHost, createTitleMode), 0);
    platformUseHost(nullptr);
  };

  run(0, 1);  // deposit the shield (bag place 1)
  SaveRecord saved = readSave();
  EXPECT_TRUE(saved.hasBarn());
  EXPECT_EQ(saved.readBarn(), (std::vector<std::int32_t>{2304}));
  EXPECT_EQ(saved.readBag(), (std::vector<std::int32_t>{4097}));
  EXPECT_EQ(saved.shieldIndex, -1) << "taken off before it went";

  run(1, 0);  // withdraw it (barn place 0)
  saved = readSave();
  EXPECT_TRUE(saved.readBarn().empty());
  EXPECT_EQ(saved.readBag(), (std::vector<std::int32_t>{4097, 2304}));
}

}  // namespace

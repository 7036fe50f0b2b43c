// The road from program start through the title, the save-slot chooser and
// the opening into the in-game host, driven by scripted keys on the headless
// host through the real main loop.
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
#include "scenes/ModeMainGame.h"
#include "scenes/title/ModeOP.h"
#include "scenes/title/ModeTitle.h"
#include "scenes/title/SelectSaveMenuWindow.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::key::Down;
using platform::key::Left;
using platform::key::Right;
using platform::key::Z;

// A run that has not ended by itself by then is stopped with Escape.
constexpr int kLastPass = 3000;

void writeSave(int slot, std::int32_t location) {
  SaveRecord record;
  record.formatTag = SaveRecord::kFormatTag;
  record.location = location;
  record.floor = 1;
  std::array<std::uint8_t, SaveRecord::kSize> bytes{};
  record.toBytes(bytes);
  fs::create_directories("save");
  std::ofstream(SelectSaveMenuWindow::saveFileName(slot), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ModeTitle* title() { return dynamic_cast<ModeTitle*>(currentMode()); }

SelectSaveMenuWindow* chooser() {
  ModeTitle* t = title();
  if (t == nullptr || t->menu() == nullptr) return nullptr;
  return dynamic_cast<SelectSaveMenuWindow*>(t->menu()->child.get());
}

class TitleFlowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se", "Text"});
    Config::instance().load();
    SaveData::instance().path.clear();
    host.holdKey(platform::key::Escape, kLastPass, kLastPass);
  }
  void TearDown() override {
    platformUseHost(nullptr);
    Config::instance().setDefaults();
    SaveData::instance().path.clear();
  }

  // Presses a key for one pass at each of the given passes.
  void press(int key, std::initializer_list<int> passes) {
    for (int p : passes) host.holdKey(key, p, p);
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
};

// The title menu takes input from its eighth step, the chooser from its
// eighth step after it opened.
TEST_F(TitleFlowEndToEnd, QuitEndsTheProgramNormallyAfterTheMenuHasClosed) {
  press(Down, {10, 12});
  press(Z, {14});
  bool titleRowsDrawn = false;
  host.onPresent([&](const platform::Canvas&, int) {
    if (ModeTitle* t = title(); t && t->menu()) {
      titleRowsDrawn = t->menu()->pages[0] == std::vector<std::string>{"つづきから", "はじめから", "おわる"};
    }
  });
  EXPECT_EQ(runGame(host, createTitleMode), 0);
  EXPECT_TRUE(titleRowsDrawn);
  // Eight closing steps and one more before the window counts as closed.
  EXPECT_EQ(host.passes(), 14 + 9);
  EXPECT_TRUE(fs::exists("Config.ini"));
  EXPECT_FALSE(fs::exists("save")) << "no slot chosen, no save written";
}

TEST_F(TitleFlowEndToEnd, TheChooserListsFilesOnTwoPages) {
  writeSave(0, 1);
  writeSave(7, 1);
  press(Z, {10});
  std::vector<std::vector<std::string>> pages;
  host.onPresent([&](const platform::Canvas&, int) {
    if (SelectSaveMenuWindow* c = chooser()) pages = c->pages;
  });
  host.holdKey(platform::key::Escape, 30, 30);
  EXPECT_EQ(runGame(host, createTitleMode), 0);
  const std::vector<std::vector<std::string>> expected = {
      {"SAVE FILE 00", "NO DATA", "NO DATA", "NO DATA", "NO DATA"},
      {"NO DATA", "NO DATA", "SAVE FILE 07", "NO DATA", "NO DATA"},
  };
  EXPECT_EQ(pages, expected);
}

// "つづきから" on slot 7 (page 1, row 2), with and without a file there.
TEST_F(TitleFlowEndToEnd, ContinueLoadsAnExistingSlotAndRefusesAnEmptyOne) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "file present" : "NO DATA");
    testsupport::TempFolder inner;
    testsupport::copyGameAssets(inner.path(), {"Gfx", "Se", "Text"});
    SaveData::instance().path.clear();
    if (present) writeSave(7, 0);  // the village: a fresh record would say dungeon 1
    platform::HeadlessHost run;
    run.holdKey(Z, 10, 10);
    run.holdKey(Right, 20, 20);
    run.holdKey(Down, 22, 22);
    run.holdKey(Down, 24, 24);
    run.holdKey(Z, 26, 26);
    run.holdKey(platform::key::Escape, 45, 45);
    int errorHandle = 0;
    bool reachedGame = false;
    int locationOnEntry = -1;
    run.onPresent([&](const platform::Canvas&, int) {
      if (SelectSaveMenuWindow* c = chooser(); c && c->errorSound.loaded) errorHandle = *c->errorSound.block;
      if (!reachedGame && dynamic_cast<ModeMainGame*>(currentMode())) {
        reachedGame = true;
        locationOnEntry = SaveData::instance().record.location;
      }
    });
    EXPECT_EQ(runGame(run, createTitleMode), 0);
    platformUseHost(nullptr);
    int errorPlays = 0;
    for (const auto& call : run.soundCalls()) {
      if (call.kind == platform::HeadlessHost::SoundCall::Kind::Start && call.handle == errorHandle) ++errorPlays;
    }
    EXPECT_NE(errorHandle, 0);
    EXPECT_EQ(reachedGame, present);
    if (present) {
      EXPECT_EQ(errorPlays, 0);
      EXPECT_EQ(SaveData::instance().path, "save/save07.KMsave");
      EXPECT_EQ(locationOnEntry, 0) << "the file was loaded, not reset";
    } else {
      EXPECT_EQ(errorPlays, 1);
      EXPECT_TRUE(SaveData::instance().path.empty());
      EXPECT_FALSE(fs::exists("save")) << "an empty slot creates no file";
    }
  }
}

TEST_F(TitleFlowEndToEnd, NewGameOnSlot3TypesTheOpeningAndEntersTheHost) {
  writeSave(3, 0);  // a saved game in the slot is replaced by a new one
  press(Down, {10});
  press(Z, {12});
  // In the chooser: to page 1 and back, then down to row 3.
  press(Right, {22});
  press(Left, {24});
  press(Down, {26, 28, 30});
  press(Z, {32});
  // Decide answers the opening's waits, and cuts its final fade short.
  for (int p = 60; p < kLastPass; p += 20) host.holdKey(Z, p, p);

  std::vector<std::string> modes;
  int pageSeen = -1;
  int grewSteps = 0;
  std::size_t lastBytes = 0;
  std::size_t mostRows = 0;
  int locationInOpening = -1;
  int gameFrames = 0;
  host.setInputScript([&](int) {
    platform::InputFrame frame;
    if (gameFrames >= 5) frame.keys[platform::key::Escape] = 1;
    return frame;
  });
  host.onPresent([&](const platform::Canvas&, int) {
    const char* kind = dynamic_cast<ModeTitle*>(currentMode())   ? "title"
                       : dynamic_cast<ModeOP*>(currentMode())     ? "opening"
                       : dynamic_cast<ModeMainGame*>(currentMode()) ? "game"
                                                                    : "other";
    if (modes.empty() || modes.back() != kind) modes.emplace_back(kind);
    if (SelectSaveMenuWindow* c = chooser(); c && c->page == 1) pageSeen = 1;
    if (auto* op = dynamic_cast<ModeOP*>(currentMode())) {
      if (locationInOpening < 0) locationInOpening = SaveData::instance().record.location;
      std::size_t bytes = 0;
      for (const std::string& row : op->viewer().rows) bytes += row.size();
      if (bytes > lastBytes) ++grewSteps;
      lastBytes = bytes;
      mostRows = std::max(mostRows, op->viewer().rows.size());
    }
    if (dynamic_cast<ModeMainGame*>(currentMode())) ++gameFrames;
  });

  EXPECT_EQ(runGame(host, createTitleMode), 0);
  EXPECT_LT(host.passes(), kLastPass) << "the host was reached";
  EXPECT_EQ(modes, (std::vector<std::string>{"title", "opening", "game"}));
  EXPECT_EQ(pageSeen, 1);
  EXPECT_EQ(SaveData::instance().path, "save/save03.KMsave");
  EXPECT_EQ(locationInOpening, 1) << "a new game starts in dungeon 1";
  EXPECT_GT(grewSteps, 20) << "typed a few bytes at a time";
  EXPECT_GE(mostRows, 3u);
}

}  // namespace

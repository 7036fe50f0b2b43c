/*
 * Builds the dungeon choice from the save record: one row for each unlocked dungeon, then a back
 * row. Each update runs the tutorial, lets Left and Right on the fourth dungeon's row cycle
 * startFloor and relabel that row, and then runs the base update. onDecide writes the chosen
 * location and floor into the record and stores a Departure, which takeDeparture hands out once.
 */
#include "scenes/village/VillageDungeonMenuWindow.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "platform/Platform.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 100;
constexpr int kY = 60;
// Room beside the longest name for the fourth dungeon's floor number.
constexpr int kFloorRoom = 100;

// A table entry gives a dungeon's row label, the record event that shows whether its introduction
// has been seen, and that introduction's text.
struct DungeonRow {
  const char* name;
  SaveRecord::Event introductionSeen;
  AssetId introduction;
};

constexpr std::array<DungeonRow, 4> kDungeons{{
    {"森の小道", SaveRecord::Event::Dungeon1FirstFloor, AssetId::Dungeon1EntranceText},
    {"祠", SaveRecord::Event::Dungeon2FirstFloor, AssetId::Dungeon2EntranceText},
    {"北の洞窟", SaveRecord::Event::Dungeon3FirstFloor, AssetId::Dungeon3EntranceText},
    {"大迷宮", SaveRecord::Event::Dungeon4Opening, AssetId::Dungeon4EntranceText},
}};

constexpr const char* kBack = "戻る";

// The first dungeon, and one more for each of dungeons 1-3 cleared in turn.
int dungeonsOffered(const SaveRecord& record) {
  if (record.dungeonCleared(3)) return 4;
  if (record.dungeonCleared(2)) return 3;
  if (record.dungeonCleared(1)) return 2;
  return 1;
}

}  // namespace

VillageDungeonMenuWindow::VillageDungeonMenuWindow(SaveRecord& record)
    : MenuWindow(kLineHeight, kFontSize),
      tutorial(record, SaveRecord::Tutorial::DungeonMenu, AssetId::VillageDungeonText),
      record_(record) {
  std::vector<std::string> rows;
  // Row i is dungeon i+1, so onDecide can use a chosen row directly as an index into kDungeons.
  for (int i = 0; i < dungeonsOffered(record); ++i) rows.emplace_back(kDungeons[static_cast<std::size_t>(i)].name);
  rows.emplace_back(kBack);
  addRows(rows, kX, kY);
  frame.w += kFloorRoom;
  // The start floor begins at the deepest floor recorded.
  startFloor = record.maxStartFloor;
}

VillageDungeonMenuWindow::~VillageDungeonMenuWindow() = default;

void VillageDungeonMenuWindow::update() {
  tutorial.update(*this);
  // The start floor changes only after the window has opened, and it is handled before the base
  // update processes the cursor.
  if (openFrames >= kAnimationSteps) changeStartFloor();
  MenuWindow::update();
}

void VillageDungeonMenuWindow::changeStartFloor() {
  const int deepest = record_.maxStartFloor;
  // The fourth dungeon's row exists only when five rows are shown: four dungeons and the back row.
  const bool labyrinthOffered = rowsOnPage() > kLabyrinthRow + 1;
  if (row != kLabyrinthRow || !labyrinthOffered || deepest <= 1) return;
  const int before = startFloor;
  if (isRepeat(GameButton::Right)) {
    // The floor wraps at both ends; with a deepest floor of 5, Right from 5 gives 1 and Left from
    // 1 gives 5.
    startFloor = startFloor < deepest ? startFloor + 1 : 1;
  } else if (isRepeat(GameButton::Left)) {
    startFloor = startFloor > 1 ? startFloor - 1 : deepest;
  }
  if (startFloor == before) return;
  // The label is the dungeon's name followed by the floor and "F"; floor 3 gives the name plus
  // "3F".
  pages[0][kLabyrinthRow] = std::string(kDungeons[kLabyrinthRow].name) + std::to_string(startFloor) + "F";
  cursorSound.play(platform::PlayKind::Once);
}

void VillageDungeonMenuWindow::onDecide(int, int choice) {
  // Back is the last row, so its index depends on how many dungeons are offered.
  const int backRow = rowsOnPage() - 1;
  if (choice == kMenuCancel || choice == backRow) {
    close();
    return;
  }
  // Menu and Fast do nothing.
  if (choice < 0 || choice > backRow) return;

  const DungeonRow& chosen = kDungeons[static_cast<std::size_t>(choice)];
  // Locations are 1-based: row 0 stores location 1.
  record_.location = choice + 1;
  // The dungeon mode starts wherever the record says; a floor left over from
  // an earlier run of the fourth dungeon must not carry into the others.
  record_.floor = choice == kLabyrinthRow ? startFloor : 1;
  Departure chosenDeparture{.dungeon = choice + 1, .introduction = std::nullopt};
  if (!record_.eventSeen(chosen.introductionSeen)) chosenDeparture.introduction = chosen.introduction;
  // The departure stays until it is taken, and a later choice overwrites one that has not been
  // taken.
  departure = chosenDeparture;
}

std::optional<VillageDungeonMenuWindow::Departure> VillageDungeonMenuWindow::takeDeparture() {
  // The value is copied before it is cleared, so a second call returns nullopt.
  std::optional<Departure> taken = departure;
  departure.reset();
  return taken;
}

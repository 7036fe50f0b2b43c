// The village's choice of dungeon. It offers the first dungeon and one more
// for each dungeon cleared, then "戻る". The fourth dungeon starts on any
// floor up to the deepest reached: Left and Right on its row cycle the start
// floor through 1..maxStartFloor, and the row then shows it.
//
// Choosing a dungeon stores it and its start floor in the save record and
// leaves a departure for the village mode to take: the village hands over to
// the dungeon, with the dungeon's introduction first while it has not been
// seen. The window stays open; it goes with the village.
#pragma once

#include <optional>

#include "frame/MenuWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "scenes/village/VillageTutorial.h"

class VillageDungeonMenuWindow : public MenuWindow {
 public:
  // The row of the fourth dungeon, the one with a start floor.
  static constexpr int kLabyrinthRow = 3;

  struct Departure {
    int dungeon = 0;  // 1-4
    // The introduction scene to play before the dungeon, if any.
    std::optional<AssetId> introduction;
  };

  explicit VillageDungeonMenuWindow(SaveRecord& record);
  ~VillageDungeonMenuWindow() override;

  void update() override;
  void onDecide(int page, int row) override;

  // The departure chosen, once: taking it clears it.
  std::optional<Departure> takeDeparture();

  int startFloor = 1;
  VillageTutorial tutorial;
  std::optional<Departure> departure;

 private:
  void changeStartFloor();

  SaveRecord& record_;
};

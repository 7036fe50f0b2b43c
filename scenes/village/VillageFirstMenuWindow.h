// The village's menu: the choice of dungeon, the barn and the status. The
// village mode makes it on entering and opens it again whenever it is not
// open, so it cannot be closed; each row opens its window as this menu's
// child.
//
// The menus ask two things of the village mode, which it takes after each
// update of this menu: a tutorial to play (takeDueTutorial) and a departure
// for a dungeon (takeDeparture).
#pragma once

#include <optional>

#include "frame/MenuWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "scenes/village/VillageDungeonMenuWindow.h"
#include "scenes/village/VillageTutorial.h"

class VillageFirstMenuWindow : public MenuWindow {
 public:
  static constexpr int kDungeon = 0;
  static constexpr int kBarn = 1;
  static constexpr int kStatus = 2;

  explicit VillageFirstMenuWindow(SaveRecord& record);
  ~VillageFirstMenuWindow() override;

  void update() override;
  void onDecide(int page, int row) override;

  // The text of a tutorial due, of this menu or of its open child, once.
  std::optional<AssetId> takeDueTutorial();
  // The dungeon chosen in the child dungeon menu, once.
  std::optional<VillageDungeonMenuWindow::Departure> takeDeparture();

  VillageTutorial tutorial;

 private:
  SaveRecord& record_;
};

// The one-time tutorial of a village menu. The first time the menu has
// opened, its flag in the save record is set and the tutorial's text becomes
// due; the village mode takes it and plays it as an event scene. The flag is
// set when the tutorial falls due, not when it has been watched, so a skipped
// scene does not come back.
#pragma once

#include <optional>

#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"

class MenuWindow;

class VillageTutorial {
 public:
  VillageTutorial(SaveRecord& record, SaveRecord::Tutorial flag, AssetId text);

  // Run at the start of every update of `menu`, before the menu's own.
  void update(const MenuWindow& menu);
  // The text of the tutorial to play, once: taking it clears it.
  std::optional<AssetId> takeDue();

  const SaveRecord::Tutorial flag;
  const AssetId text;
  bool due = false;

 private:
  SaveRecord& record_;
};

// The village between dungeons: a still picture, the village's top menu
// held open all the time, the message window and the village music. All
// the village offers lives in its menus; the mode only hosts them and is
// left through them (the host fades it out and pops it). While entered it
// keeps the message window, the dungeon descriptor, the floor map, the
// heroine and the floor-item table, so the heroine coming back from a
// dungeon stays as she is. It is the world's host meanwhile, so that what
// the heroine and the items say (taking an item off, an item's description
// in the barn) reaches the message window.
#pragma once

#include <memory>
#include <string>

#include "frame/DX_Texture.h"
#include "scenes/IEventMode.h"
#include "scenes/village/VillageDungeonMenuWindow.h"
#include "world/IWorldHost.h"

class ScreenContext;
class VillageFirstMenuWindow;

class ModeVillage : public IEventMode, public IWorldHost {
 public:
  // Inert until the host enters it.
  explicit ModeVillage(ScreenContext& screen);
  ~ModeVillage() override;
  ModeVillage(const ModeVillage&) = delete;
  ModeVillage& operator=(const ModeVillage&) = delete;

  // Reopens the menu if it has closed, then steps it and the message
  // window, and plays what the menus asked for: a tutorial scene, or the
  // departure for a dungeon. Always Continue.
  int update() override;
  void draw() override;
  // Keeps the five village objects while entered.
  void markNeededContext() override;

  // ---- IWorldHost: only the message window means anything here ----
  void endFloor() override {}
  void setUpdateMask(int /*bits*/) override {}
  void clearUpdateMask(int /*bits*/) override {}
  void openDungeonMenu() override {}
  void closeMenuChain() override {}
  void askYesNo(const std::string& /*question*/) override {}
  int yesNoAnswer() const override { return -1; }
  void writeMessage(const std::string& line) override;
  void clearInfo() override;
  void setInfoLine(const std::string& text) override;

  // Steps since entering.
  int frames = 0;
  DX_Texture background;
  // The village's top menu, made on entering and opened by the first
  // update.
  std::unique_ptr<VillageFirstMenuWindow> menu;

 private:
  void onEnter() override;
  void onLeave() override;
  // The dungeon, its introduction when due, and the title card, all below
  // the village, which then fades out.
  void depart(const VillageDungeonMenuWindow::Departure& departure);

  ScreenContext& screen_;
};

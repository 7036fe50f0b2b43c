// A placeholder for the dungeon mode until the floor cycle exists: it builds
// the saved floor of the saved dungeon with its items, shows it in the
// turning view with the minimap and the heroine's status display, and steps
// the world as the dungeon does: the heroine walks, swings at the
// monsters, picks items up and aims, and the monsters chase and strike her. Until the
// in-dungeon menu exists, the Menu button (which the heroine reads to open
// it) steps to the next floor; past the dungeon's last floor the mode leaves
// the stack. While entered it is the world's host (IWorldHost).
#pragma once

#include <memory>
#include <string>

#include "frame/DX_Texture.h"
#include "world/BattleResources.h"
#include "world/FloorMap.h"
#include "scenes/IEventMode.h"
#include "world/IWorldHost.h"

class FloorRenderer;
class ScreenContext;

class ModeDungeonStandIn : public IEventMode, public IWorldHost {
 public:
  explicit ModeDungeonStandIn(ScreenContext& screen);
  ~ModeDungeonStandIn() override;

  int update() override;
  void draw() override;
  void markNeededContext() override;

  // ---- IWorldHost ----

  // As the Menu button: the next floor behind a fade, or away after the last.
  void endFloor() override;
  void setUpdateMask(int bits) override { updateMask |= bits; }
  void clearUpdateMask(int bits) override { updateMask &= ~bits; }
  // No menus or yes/no window yet: the menu's button steps to the next
  // floor, the rest does nothing, and the question is never answered.
  void openDungeonMenu() override { floorEnded_ = true; }
  void closeMenuChain() override {}
  void askYesNo(const std::string& /*question*/) override {}
  int yesNoAnswer() const override { return -1; }
  // A line in the game context's message window, when it has one.
  void writeMessage(const std::string& line) override;
  void clearInfo() override;
  void setInfoLine(const std::string& text) override;

  // The floor shown; starts at the saved floor.
  int floor = 1;
  // Which parts of the world step (0 all); the world sets and clears bits.
  int updateMask = 0;

 private:
  void onEnter() override;
  void onLeave() override;
  void buildFloor();
  void turnCamera();
  void stepWorld();

  ScreenContext& screen_;
  // The Menu button faded the screen out; the next floor is built before
  // fading in.
  bool nextFloorPending_ = false;
  // The world ended the floor; the next update goes on as after the Menu
  // button.
  bool floorEnded_ = false;
  std::unique_ptr<FloorRenderer> renderer_;
  DX_Texture shadow_;
  BattleResources battle_;
};

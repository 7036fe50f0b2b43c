// A placeholder for the dungeon mode until the floor cycle exists: it builds
// the saved floor of the saved dungeon with its items, shows it in the
// turning view with the minimap and the heroine's status display, and steps
// the world as the dungeon does: the heroine walks, swings at the monsters,
// picks items up and aims, and the monsters chase and strike her. The Menu
// button opens the in-dungeon menu (bag, items underfoot, status), and the
// world asks its yes/no questions in the yes/no window; while either is
// open only that window and the message window step, and the world stands
// still. When the world ends the floor (the stairs), the next floor is built
// behind a fade; past the dungeon's last floor the mode leaves the stack.
// While entered it is the world's host (IWorldHost).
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

  // The next floor behind a fade, or away after the last.
  void endFloor() override;
  void setUpdateMask(int bits) override { updateMask |= bits; }
  void clearUpdateMask(int bits) override { updateMask &= ~bits; }
  // The game context's in-dungeon menu.
  void openDungeonMenu() override;
  void closeMenuChain() override;
  // The question as a message line, and the yes/no window opened.
  void askYesNo(const std::string& question) override;
  // The yes/no window's row once it has closed; -1 while it is open or
  // before anything was asked.
  int yesNoAnswer() const override;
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
  // Steps the open yes/no window or menu, if any; true when one stepped.
  bool stepWindows();

  ScreenContext& screen_;
  // The screen faded out at the floor's end; the next floor is built before
  // fading in.
  bool nextFloorPending_ = false;
  // The world ended the floor; the next update fades out.
  bool floorEnded_ = false;
  // A yes/no question was asked, so the window's row is an answer.
  bool questionAsked_ = false;
  std::unique_ptr<FloorRenderer> renderer_;
  DX_Texture shadow_;
  BattleResources battle_;
};

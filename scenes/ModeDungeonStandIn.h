// A placeholder for the dungeon mode until the floor cycle exists: it builds
// the saved floor of the saved dungeon, shows it in the turning view with
// the minimap, lets the heroine walk it, and steps to the next floor on
// Decide; past the dungeon's last floor it leaves the stack.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "scenes/IEventMode.h"

class ScreenContext;

class ModeDungeonStandIn : public IEventMode {
 public:
  explicit ModeDungeonStandIn(ScreenContext& screen);
  ~ModeDungeonStandIn() override;

  int update() override;
  void draw() override;
  void markNeededContext() override;

  // The floor shown; starts at the saved floor.
  int floor = 1;

 private:
  void onEnter() override;
  void onLeave() override;
  void buildFloor();
  void turnCamera();
  void walk();

  ScreenContext& screen_;
  // Decide faded the screen out; the next floor is built before fading in.
  bool nextFloorPending_ = false;
  DX_Texture shadow_;
  std::unique_ptr<DX_DivTexture> heroineSheet_;
};

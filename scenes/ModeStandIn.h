// A placeholder in-game mode for the village, a dungeon run, an event scene
// or a map-name card until the real one exists: it shows which mode it
// stands for over a dark screen and leaves the stack on Decide, so that the
// way from the title into the game and back can be walked.
#pragma once

#include <string>

#include "scenes/IEventMode.h"

class ScreenContext;

class ModeStandIn : public IEventMode {
 public:
  ModeStandIn(ScreenContext& screen, std::string name);
  ~ModeStandIn() override;

  int update() override;
  void draw() override;

  const std::string name;

 private:
  void onEnter() override;
  void onLeave() override;

  ScreenContext& screen_;
};

// The heroine's status: name, ATK, DEF, SPD, EXP, what the next level needs,
// and her weapon and shield, as they stood when the window was made. Her
// portrait slides in from the right edge once the frame has opened. There
// is no cursor to see; any of Decide, Cancel, Menu and Fast closes it.
#pragma once

#include "frame/DX_Texture.h"
#include "frame/MenuWindow.h"

class ScreenContext;

class StatusWindow : public MenuWindow {
 public:
  StatusWindow();
  ~StatusWindow() override;

  void draw(ScreenContext& screen) override;

  DX_Texture portrait;
};

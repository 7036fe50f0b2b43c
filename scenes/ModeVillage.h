// The village between dungeons: a still picture, the village's top menu
// held open all the time, the message window and the village music. All
// the village offers lives in its menus; the mode only hosts them and is
// left through them (the host fades it out and pops it). While entered it
// keeps the message window, the dungeon descriptor, the floor map, the
// heroine and the floor-item table, so the heroine coming back from a
// dungeon stays as she is.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "scenes/IEventMode.h"

class MenuWindow;
class ScreenContext;

class ModeVillage : public IEventMode {
 public:
  // Inert until the host enters it.
  explicit ModeVillage(ScreenContext& screen);
  ~ModeVillage() override;
  ModeVillage(const ModeVillage&) = delete;
  ModeVillage& operator=(const ModeVillage&) = delete;

  // Reopens the menu if it has closed, then steps it and the message
  // window; always Continue.
  int update() override;
  void draw() override;
  // Keeps the five village objects while entered.
  void markNeededContext() override;

  // Steps since entering.
  int frames = 0;
  DX_Texture background;
  // The village's top menu, made on entering and opened by the first
  // update.
  std::unique_ptr<MenuWindow> menu;

 private:
  void onEnter() override;
  void onLeave() override;

  ScreenContext& screen_;
};

// What can be done with one item: its own actions (use, throw, put down or
// pick up, equip or take off, read), then "もどる". An action is carried out
// by the heroine's bag and closes this menu; a throw or a reading closes the
// whole menu chain as well, so that she can aim at once.
#pragma once

#include "frame/MenuWindow.h"

class ItemMenuWindow : public MenuWindow {
 public:
  // Where the message window begins: the menu is moved up to end there.
  static constexpr int kBottom = 360;

  // Item `index` of the bag, or noticed floor item `index` when fromFloor;
  // the menu's top-left corner at (x, y).
  ItemMenuWindow(bool fromFloor, int index, int x, int y);
  ~ItemMenuWindow() override;

  void onDecide(int page, int row) override;

  bool fromFloor;
  int itemIndex;
};

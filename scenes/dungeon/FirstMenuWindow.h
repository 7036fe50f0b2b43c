// The in-dungeon menu the Menu button opens: the bag, the items at her feet,
// her status, and back. Each of the first three opens its window as this
// menu's child. The menu lives in the game context and is opened again each
// time it is needed.
#pragma once

#include "frame/MenuWindow.h"

class FirstMenuWindow : public MenuWindow {
 public:
  static constexpr int kItems = 0;
  static constexpr int kUnderFoot = 1;
  static constexpr int kStatus = 2;
  static constexpr int kBack = 3;

  FirstMenuWindow();
  ~FirstMenuWindow() override;

  void onDecide(int page, int row) override;
};

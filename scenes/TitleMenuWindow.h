// The title's three-row menu: continue, new game, quit. The first two open
// the save-slot chooser as this window's child; quitting closes the window,
// and the title ends the program once it has closed.
#pragma once

#include "frame/MenuWindow.h"

class ScreenContext;

class TitleMenuWindow : public MenuWindow {
 public:
  static constexpr int kContinue = 0;
  static constexpr int kNewGame = 1;
  static constexpr int kQuit = 2;

  explicit TitleMenuWindow(ScreenContext& screen);

  void onDecide(int page, int row) override;

 private:
  ScreenContext& screen_;
};

// The title's three-row menu: continue, new game, quit. The first two open
// the save-slot chooser as this window's child, which reports its choice to
// the menu's owner; quitting closes the window, and the title ends the
// program once it has closed.
#pragma once

#include "frame/MenuWindow.h"
#include "scenes/title/SelectSaveMenuWindow.h"

class TitleMenuWindow : public MenuWindow {
 public:
  static constexpr int kContinue = 0;
  static constexpr int kNewGame = 1;
  static constexpr int kQuit = 2;

  // `onSlotChosen` is handed to every save-slot chooser the menu opens.
  explicit TitleMenuWindow(SelectSaveMenuWindow::OnChosen onSlotChosen);

  void onDecide(int page, int row) override;

 private:
  SelectSaveMenuWindow::OnChosen onSlotChosen_;
};

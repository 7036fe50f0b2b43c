#include "scenes/title/TitleMenuWindow.h"

#include <memory>
#include <utility>

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 380;
constexpr int kY = 360;

}  // namespace

TitleMenuWindow::TitleMenuWindow(SelectSaveMenuWindow::OnChosen onSlotChosen)
    : MenuWindow(kLineHeight, kFontSize), onSlotChosen_(std::move(onSlotChosen)) {
  addRows({"つづきから", "はじめから", "おわる"}, kX, kY);
  // The title opens together with the picture's fade-in, without a sound.
  openSound.unload();
}

void TitleMenuWindow::onDecide(int, int choice) {
  if (choice == kContinue || choice == kNewGame) {
    child = std::make_unique<SelectSaveMenuWindow>(choice, onSlotChosen_);
    child->open();
  } else if (choice == kQuit) {
    close();
  }
  // Cancel, Menu and Fast do nothing here: only "おわる" ends the program.
}

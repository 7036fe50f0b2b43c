#include "scenes/dungeon/SelectWindow.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 150;
constexpr int kY = 150;
constexpr int kWidth = 150;

}  // namespace

SelectWindow::SelectWindow() : MenuWindow(kLineHeight, kFontSize) {
  pages[0] = {"はい", "いいえ"};
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  frame.h = static_cast<int>(pages[0].size()) * lineHeight + 8;
  // The question's own line announces it; the window comes and goes quietly.
  openSound.unload();
  closeSound.unload();
}

SelectWindow::~SelectWindow() = default;

void SelectWindow::onDecide(int, int choice) {
  // Menu and Fast do nothing.
  if (choice < kMenuCancel) return;
  if (choice == kMenuCancel) row = kNo;
  close();
}

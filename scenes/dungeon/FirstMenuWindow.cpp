#include "scenes/dungeon/FirstMenuWindow.h"

#include <memory>

#include "scenes/StatusWindow.h"
#include "scenes/dungeon/ItemListWindow.h"
#include "scenes/dungeon/UnderItemListWindow.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 40;
constexpr int kY = 120;

}  // namespace

FirstMenuWindow::FirstMenuWindow() : MenuWindow(kLineHeight, kFontSize) {
  addRows({"アイテム", "足元", "ステータス", "もどる"}, kX, kY);
}

FirstMenuWindow::~FirstMenuWindow() = default;

void FirstMenuWindow::onDecide(int, int choice) {
  switch (choice) {
    case kItems: child = std::make_unique<ItemListWindow>(); break;
    case kUnderFoot: child = std::make_unique<UnderItemListWindow>(); break;
    case kStatus: child = std::make_unique<StatusWindow>(); break;
    case kBack:
    case kMenuCancel: close(); return;
    // Menu and Fast do nothing: the button that opened the menu must not
    // close it again by accident.
    default: return;
  }
  child->open();
}

/*
 * Builds one item's action rows and places the menu so it ends above the message window. A decided
 * action is passed to the bag by row number, and the menu then closes.
 */
#include "scenes/dungeon/ItemMenuWindow.h"

#include <string>
#include <vector>

#include "scenes/GameContext.h"
#include "world/heroine/Character.h"
#include "world/items/ItemSauce.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kWidth = 150;
constexpr const char* kBack = "もどる";

}  // namespace

ItemMenuWindow::ItemMenuWindow(bool onFloor, int index, int x, int y)
    : MenuWindow(kLineHeight, kFontSize), fromFloor(onFloor), itemIndex(index) {
  const CharacterBag& bag = gameContext->world.player->bag;
  // The bag names noticed item k by -1 - k.
  const ItemSauce* item = bag.getItem(fromFloor ? -1 - itemIndex : itemIndex);
  std::vector<std::string>& rows = pages[0];
  // With no item at that index, the menu holds only "もどる".
  if (item != nullptr) rows = item->actionNames();
  rows.push_back(kBack);
  const int height = static_cast<int>(rows.size()) * lineHeight + 8;
  frame.x = x;
  // Example: y 284 with 4 rows gives a height of 136. 284 + 136 = 420 passes 360, so the menu is
  // moved up to y 224.
  frame.y = y + height > kBottom ? kBottom - height : y;
  frame.w = kWidth;
  frame.h = height;
}

ItemMenuWindow::~ItemMenuWindow() = default;

void ItemMenuWindow::onDecide(int, int choice) {
  // Codes below kMenuCancel do nothing and keep the menu open.
  if (choice < kMenuCancel) return;
  if (choice != kMenuCancel && choice != rowsOnPage() - 1) {
    CharacterBag& bag = gameContext->world.player->bag;
    if (fromFloor) {
      // The row number is the action's index in the item's actionNames list.
      bag.useFloorItem(itemIndex, choice);
    } else {
      bag.useBagItem(itemIndex, choice);
    }
  }
  close();
}

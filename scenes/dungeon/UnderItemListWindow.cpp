/*
 * Builds a one-page menu from the player's noticed items and keeps the message window's
 * information view in step with the cursor. rebuildRows runs from the constructor and again each
 * time the item action menu child closes, so the rows follow the list as it stands then. Deciding
 * on an item hands its row number to an ItemMenuWindow placed beside that row. The last row or
 * Cancel closes the window, and the destructor hides the information view again.
 */
#include "scenes/dungeon/UnderItemListWindow.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "scenes/GameContext.h"
#include "scenes/dungeon/ItemMenuWindow.h"
#include "world/heroine/Character.h"
#include "world/items/Item.h"
#include "world/items/ItemSauce.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 200;
constexpr int kY = 60;
constexpr int kWidth = 440;
constexpr const char* kBack = "もどる";
constexpr int kActionMenuX = 50;
constexpr int kActionMenuY = 60;

const std::vector<Item*>& noticedItems() { return gameContext->world.player->bag.noticedItems; }

MessageWindow* messageWindow() { return gameContext != nullptr ? gameContext->messageWindow.get() : nullptr; }

}  // namespace

UnderItemListWindow::UnderItemListWindow() : MenuWindow(kLineHeight, kFontSize) { rebuildRows(); }

UnderItemListWindow::~UnderItemListWindow() {
  if (MessageWindow* messages = messageWindow()) messages->hideInfo();
}

void UnderItemListWindow::rebuildRows() {
  const std::vector<Item*>& noticed = noticedItems();
  // Only the first kMaxItemRows items get rows. With 11 noticed items the page holds 8 names plus
  // もどる, and the frame is (8 + 1) * 32 + 8 = 296 pixels tall.
  const int itemRows = std::min(static_cast<int>(noticed.size()), kMaxItemRows);
  pages.assign(1, {});
  page = 0;
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  frame.h = (itemRows + 1) * lineHeight + 8;
  for (int i = 0; i < itemRows; ++i) pages[0].push_back(noticed[static_cast<std::size_t>(i)]->sauce->name());
  pages[0].push_back(kBack);

  MessageWindow* messages = messageWindow();
  if (itemRows > 0) {
    // The view turns to the information once the window has settled; the
    // log's state is left as it is.
    if (messages != nullptr) messages->infoMode = 1;
    // Shows the description for whatever row the cursor rests on; if that row is もどる,
    // onCursorMoved writes nothing.
    onCursorMoved(page, row);
  } else if (messages != nullptr) {
    messages->hideInfo();
  }
}

void UnderItemListWindow::onDecide(int, int choice) {
  const int lastRow = rowsOnPage() - 1;
  if (choice == kMenuCancel || choice == lastRow) {
    close();
  } else if (choice >= 0) {
    // The action menu's top follows the chosen row: row 2 puts it at 2 * 32 + 60 = 124.
    child = std::make_unique<ItemMenuWindow>(true, choice, kActionMenuX, choice * kLineHeight + kActionMenuY);
    child->open();
  }
}

void UnderItemListWindow::onCursorMoved(int, int movedRow) {
  // Rows past the items write nothing. The second check covers a list that has shrunk since the
  // rows were built.
  if (movedRow < 0 || movedRow >= rowsOnPage() - 1) return;
  const std::vector<Item*>& noticed = noticedItems();
  if (static_cast<std::size_t>(movedRow) >= noticed.size()) return;
  noticed[static_cast<std::size_t>(movedRow)]->sauce->showInfo(gameContext->world);
}

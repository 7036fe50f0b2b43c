/*
 * Builds the bag list's pages from the heroine's bag, keeps the cursor inside them, and hands each
 * decision to the right place. It sorts the bag, opens an item's action menu, or closes the list.
 * The message window's information view is opened in the constructor and hidden again in the
 * destructor, around the list's lifetime.
 */
#include "scenes/dungeon/ItemListWindow.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frame/FontCache.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/dungeon/ItemMenuWindow.h"
#include "world/heroine/Character.h"
#include "world/items/EquipItem.h"
#include "world/items/ItemSauce.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 250;
constexpr int kY = 60;
constexpr int kWidth = 390;
constexpr const char* kBack = "もどる";
// The text stands clear of the icon before it.
constexpr int kTextX = 40;
constexpr int kIconX = 4;
// Where an item's action menu opens: beside the list, level with the row.
constexpr int kActionMenuX = 100;
constexpr int kActionMenuY = 60;

CharacterBag& heroineBag() { return gameContext->world.player->bag; }

MessageWindow* messageWindow() { return gameContext != nullptr ? gameContext->messageWindow.get() : nullptr; }

}  // namespace

std::string equippedLabel(const std::string& name) { return "E:" + name; }

ItemListWindow::ItemListWindow() : MenuWindow(kLineHeight, kFontSize) {
  sortSound.load(resource(AssetId::SortSound));
  if (MessageWindow* messages = messageWindow()) messages->showInfo();
  rebuildRows();
}

ItemListWindow::~ItemListWindow() {
  if (MessageWindow* messages = messageWindow()) messages->hideInfo();
  sortSound.unload();
}

void ItemListWindow::rebuildRows() {
  const CharacterBag& bag = heroineBag();
  std::vector<std::string> names;
  for (const auto& item : bag.items) {
    // Worn items are found by pointer identity with the bag's weapon and shield slots, not by
    // name.
    const bool worn = item.get() == bag.weapon || item.get() == bag.shield;
    names.push_back(worn ? equippedLabel(item->name()) : item->name());
  }
  setPagedRows(names, kItemsPerPage, kBack);

  // The page is pulled back first because rowsOnPage depends on it. Example: the cursor is on page
  // 2, row 5, and the bag shrinks to 10 items. lastPage becomes 1, and row becomes 2, the "もどる"
  // row of a page with two items.
  const int lastPage = static_cast<int>(pages.size()) - 1;
  if (page > lastPage) page = lastPage;
  if (row > rowsOnPage() - 1) row = rowsOnPage() - 1;
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  // Example: a full page has 9 rows, so the height is 9 * 32 + 8 = 296.
  frame.h = rowsOnPage() * lineHeight + 8;
  onCursorMoved(page, row);
}

void ItemListWindow::onDecide(int decidedPage, int choice) {
  const int lastRow = static_cast<int>(pages[static_cast<std::size_t>(decidedPage)].size()) - 1;
  // The last row of every page is "もどる", so it closes the list just as cancel does.
  if (choice == kMenuCancel || choice == lastRow) {
    close();
  } else if (choice == kMenuMenuButton) {
    heroineBag().sortBag();
    sortSound.play(platform::PlayKind::Once);
    rebuildRows();
  } else if (choice >= 0) {
    // The bag index counts across pages. Example: page 1, row 3 is item 11, and its menu opens at
    // y = 3 * 32 + 60 = 156.
    child = std::make_unique<ItemMenuWindow>(false, decidedPage * kItemsPerPage + choice, kActionMenuX,
                                             choice * kLineHeight + kActionMenuY);
    child->open();
  }
}

void ItemListWindow::onCursorMoved(int movedPage, int movedRow) {
  const int lastRow = static_cast<int>(pages[static_cast<std::size_t>(movedPage)].size()) - 1;
  // Negative codes and the "もどる" row leave the information view as it is.
  if (movedRow < 0 || movedRow >= lastRow) return;
  const ItemSauce* item = heroineBag().getItem(movedPage * kItemsPerPage + movedRow);
  if (item != nullptr) item->showInfo(gameContext->world);
}

void ItemListWindow::drawRow(int i, const std::string& text) {
  // Every row but the last ("もどる") is an item, with its icon before it.
  ItemSauce* item = i < rowsOnPage() - 1 ? heroineBag().getItem(page * kItemsPerPage + i) : nullptr;
  drawRowWithIcon(i, item != nullptr ? &item->menuIcon() : nullptr, text, kIconX, kTextX);
}

/*
 * Lists the heroine's bag in pages of kItemsPerPage rows, each page ending in a back row, with
 * worn items marked and each item's icon beside it. Deciding on an item opens its action menu as a
 * child window. The Menu button sorts the bag, plays a sound and rebuilds the pages. Cancel or the
 * back row closes the list. Moving the cursor onto an item shows its info in the message window,
 * whose info area is shown for as long as the list exists.
 */
#include "scenes/ItemListWindow.h"

#include <cstddef>
#include <memory>

#include "frame/FontCache.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ItemMenuWindow.h"
#include "world/Character.h"
#include "world/EquipItem.h"
#include "world/ItemSauce.h"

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

// Needs a running game context with a player; every bag read goes through here.
CharacterBag& heroineBag() { return gameContext->world.player->bag; }

// Null outside the game, so the constructor and destructor skip the info area there.
MessageWindow* messageWindow() { return gameContext != nullptr ? gameContext->messageWindow.get() : nullptr; }

}  // namespace

// Marks a row whose item the bag holds as weapon or shield.
std::string equippedLabel(const std::string& name) { return "E:" + name; }

ItemListWindow::ItemListWindow() : MenuWindow(kLineHeight, kFontSize) {
  sortSound.load(resource(AssetId::SortSound));
  // Paired with hideInfo in the destructor.
  if (MessageWindow* messages = messageWindow()) messages->showInfo();
  rebuildRows();
}

ItemListWindow::~ItemListWindow() {
  if (MessageWindow* messages = messageWindow()) messages->hideInfo();
  sortSound.unload();
}

void ItemListWindow::rebuildRows() {
  const CharacterBag& bag = heroineBag();
  const auto perPage = static_cast<std::size_t>(kItemsPerPage);
  pages.clear();
  for (std::size_t i = 0; i < bag.items.size(); ++i) {
    if (i % perPage == 0) pages.emplace_back();
    const ItemSauce* item = bag.items[i].get();
    // Worn means the very object the bag holds as weapon or shield, compared by pointer.
    const bool worn = item == static_cast<const ItemSauce*>(bag.weapon) ||
                      (bag.shield != nullptr && item == static_cast<const ItemSauce*>(bag.shield));
    pages.back().push_back(worn ? equippedLabel(item->name()) : item->name());
    // A full page gets its back row here. With N per page and exactly N items, the page ends with
    // N+1 rows, so the check below adds nothing.
    if ((i + 1) % perPage == 0) pages.back().push_back(kBack);
  }
  // With an empty bag there is still one page, holding only the back row.
  if (pages.empty()) pages.emplace_back();
  if (pages.back().size() < perPage + 1) pages.back().push_back(kBack);

  const int lastPage = static_cast<int>(pages.size()) - 1;
  // A sort or a removed item may shorten the list, so the page and row are pulled back inside it.
  if (page > lastPage) page = lastPage;
  if (row > rowsOnPage() - 1) row = rowsOnPage() - 1;
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  // One line per row plus 8 pixels of margin.
  frame.h = rowsOnPage() * lineHeight + 8;
  // Refreshes the info for whatever row the cursor now rests on.
  onCursorMoved(page, row);
}

void ItemListWindow::onDecide(int decidedPage, int choice) {
  const int lastRow = static_cast<int>(pages[static_cast<std::size_t>(decidedPage)].size()) - 1;
  // The last row of each page is its back row.
  if (choice == kMenuCancel || choice == lastRow) {
    close();
  } else if (choice == kMenuMenuButton) {
    gameContext->world.player->bag.sortBag();
    sortSound.play(platform::PlayKind::Once);
    rebuildRows();
  } else if (choice >= 0) {
    // The bag index counts whole pages before this one. The menu drops one line per row: row 2
    // opens at 2 × 32 + 60 = 124.
    child = std::make_unique<ItemMenuWindow>(false, decidedPage * kItemsPerPage + choice, kActionMenuX,
                                             choice * kLineHeight + kActionMenuY);
    child->open();
  }
}

void ItemListWindow::onCursorMoved(int movedPage, int movedRow) {
  const int lastRow = static_cast<int>(pages[static_cast<std::size_t>(movedPage)].size()) - 1;
  // Negative rows and the back row leave the info as it was.
  if (movedRow < 0 || movedRow >= lastRow) return;
  const ItemSauce* item = heroineBag().getItem(movedPage * kItemsPerPage + movedRow);
  if (item != nullptr) item->showInfo(gameContext->world);
}

void ItemListWindow::draw(ScreenContext& screen) {
  // While opening, only the frame grows, by openFrames / kAnimationSteps; rows appear once it is
  // full size.
  if (openFrames < kAnimationSteps) {
    frame.draw(static_cast<float>(openFrames) / kAnimationSteps);
  } else {
    frame.draw(1.0f);
    FontCache::select(fontSize);
    const int white = MakeScreenColor(255, 255, 255);
    const std::vector<std::string>& rows = pages[static_cast<std::size_t>(page)];
    const int lastRow = static_cast<int>(rows.size()) - 1;
    for (int i = 0; i <= lastRow; ++i) {
      // The back row has no item, so no icon.
      if (i < lastRow) {
        ItemSauce* item = heroineBag().getItem(page * kItemsPerPage + i);
        if (item != nullptr) item->menuIcon().draw(frame.x + kIconX, rowTop(i), 1);
      }
      DrawTextWithFont(frame.x + kTextX, rowTop(i), rows[static_cast<std::size_t>(i)].c_str(), white,
                       FontCache::currentFont());
    }
    drawCursor();
    drawPageBar();
  }
  // The child menu draws in both phases, over the list.
  if (child) child->draw(screen);
}

/*
 * Shows a list's items as paged menu rows, each page closing with a done row, and keeps the
 * owner's marks vector at one entry per item. The constructor builds the rows, sizes the frame,
 * opens the message window's info view, and shows the first row's description; the destructor
 * hides that view. Deciding on an item flips its mark, and draw overlays the marked rows once the
 * window has finished opening.
 */
#include "scenes/village/VillageBarnItemMenuWindow.h"

#include <cstddef>

#include "frame/FontCache.h"
#include "frame/MessageWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "world/items/ItemSauce.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 250;
constexpr int kY = 60;
constexpr int kWidth = 390;
constexpr const char* kDone = "[選択終了]";
// The text stands clear of the icon before it.
constexpr int kTextX = 40;
constexpr int kIconX = 4;
// The mark over a chosen row: half-transparent red, inset like the cursor.
constexpr int kMarkAlpha = 128;
constexpr int kMarkInset = 5;
constexpr int kMarkHeight = kLineHeight - 8;

// Null when there is no game context, so every caller checks the result before touching the info
// view.
MessageWindow* messageWindow() { return gameContext != nullptr ? gameContext->messageWindow.get() : nullptr; }

}  // namespace

VillageBarnItemMenuWindow::VillageBarnItemMenuWindow(std::vector<bool>& marks, ItemList& list)
    : MenuWindow(kLineHeight, kFontSize), items(list), selection(marks) {
  sortSound.load(resource(AssetId::SortSound));
  selectSound.load(resource(AssetId::SelectSound));
  rebuildRows();
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  // The height fits the current page's rows plus 8 pixels; for example, 8 items and the done row
  // give 9*32+8 = 296.
  frame.h = rowsOnPage() * lineHeight + 8;
  if (MessageWindow* messages = messageWindow()) messages->showInfo();
  // Called directly so that the description of the starting row shows before any cursor move.
  onCursorMoved(page, row);
}

VillageBarnItemMenuWindow::~VillageBarnItemMenuWindow() {
  if (MessageWindow* messages = messageWindow()) messages->hideInfo();
  sortSound.unload();
  selectSound.unload();
}

void VillageBarnItemMenuWindow::rebuildRows() {
  if (MessageWindow* messages = messageWindow()) messages->clearInfo();
  // Clearing and resizing here keeps one mark per item, so after a sort no mark points at an item
  // that has moved.
  selection.assign(items.size(), false);
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item->name());
  setPagedRows(names, kItemsPerPage, kDone);
}

void VillageBarnItemMenuWindow::onDecide(int decidedPage, int choice) {
  // The done row is the last row of the decided page, so its index depends on that page's length.
  const int lastRow = static_cast<int>(pages[static_cast<std::size_t>(decidedPage)].size()) - 1;
  if (choice == kMenuCancel) {
    // Cancel clears every mark before closing, so the owner finds nothing to move.
    selection.assign(selection.size(), false);
    close();
  } else if (choice == lastRow) {
    close();
  } else if (choice == kMenuMenuButton) {
    // The sort reorders the owner's list itself, and rebuildRows then drops the marks, which no
    // longer match their items.
    sortItems(items.begin(), items.end());
    sortSound.play(platform::PlayKind::Once);
    rebuildRows();
  } else if (choice >= 0) {
    // Page and row map to a list index; for example, page 1, row 2 gives 1*8+2 = 10.
    const auto n = static_cast<std::size_t>(decidedPage * kItemsPerPage + choice);
    if (n < selection.size()) selection[n] = !selection[n];
    selectSound.play(platform::PlayKind::Once);
  }
}

void VillageBarnItemMenuWindow::onCursorMoved(int movedPage, int movedRow) {
  const int lastRow = static_cast<int>(pages[static_cast<std::size_t>(movedPage)].size()) - 1;
  // The done row and negative rows have no item, so the info view keeps its previous text.
  if (movedRow < 0 || movedRow >= lastRow) return;
  const auto n = static_cast<std::size_t>(movedPage * kItemsPerPage + movedRow);
  if (n < items.size()) items[n]->showInfo(gameContext->world);
}

void VillageBarnItemMenuWindow::drawRow(int i, const std::string& text) {
  // Every row but the last ("[選択終了]") is an item, with its icon before it.
  const auto n = static_cast<std::size_t>(page * kItemsPerPage + i);
  const bool isItem = i < rowsOnPage() - 1 && n < items.size();
  drawRowWithIcon(i, isItem ? &items[n]->menuIcon() : nullptr, text, kIconX, kTextX);
}

void VillageBarnItemMenuWindow::draw(ScreenContext& screen) {
  MenuWindow::draw(screen);
  // The marks wait until the open animation has run for kAnimationSteps frames.
  if (openFrames < kAnimationSteps) return;
  // The blend mode stays: whatever draws next sets its own.
  SetBlendMode(platform::BlendMode::Alpha, kMarkAlpha);
  const int colour = MakeScreenColor(255, 128, 128);
  for (int i = 0; i < rowsOnPage() - 1; ++i) {
    const auto n = static_cast<std::size_t>(page * kItemsPerPage + i);
    if (n >= selection.size() || !selection[n]) continue;
    const int top = rowTop(i);
    DrawRectangleShape(frame.x + kMarkInset, top, frame.x + frame.w - kMarkInset, top + kMarkHeight, colour, 1);
  }
}

/*
 * Runs a menu window's life: open starts the animation, update counts openFrames up while opening
 * and down after close, and passes input only once the window is fully open. While a child exists,
 * update serves only the child and deletes it once it is inactive. Draw paints the growing frame
 * alone, or the rows, cursor and page bar, and then the child.
 */
#include "frame/MenuWindow.h"

#include <algorithm>

#include "frame/DX_Texture.h"
#include "frame/FontCache.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

MenuWindow::MenuWindow(int rowHeight, int textSize)
    : pages(1), frame(1), lineHeight(rowHeight), fontSize(textSize) {
  cursorSound.load(resource(AssetId::CursorSound));
  openSound.load(resource(AssetId::OpenSound));
  closeSound.load(resource(AssetId::CloseSound));
  FontCache::acquire(fontSize);
}

MenuWindow::~MenuWindow() {
  child.reset();
  FontCache::release(fontSize);
  cursorSound.unload();
  openSound.unload();
  closeSound.unload();
}

void MenuWindow::open() {
  active = true;
  opening = true;
  openFrames = 0;
  row = 0;
  openSound.play(platform::PlayKind::Once);
}

void MenuWindow::onChildClosed() {}

void MenuWindow::onDecide(int, int) { close(); }

void MenuWindow::onCursorMoved(int, int) {}

void MenuWindow::setPagedRows(const std::vector<std::string>& texts, int perPage, const std::string& closingRow) {
  const auto size = static_cast<std::size_t>(perPage);
  pages.clear();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i % size == 0) pages.emplace_back();
    pages.back().push_back(texts[i]);
    if ((i + 1) % size == 0) pages.back().push_back(closingRow);
  }
  if (pages.empty()) pages.emplace_back();
  // Seven texts at three per page give [t0 t1 t2 C], [t3 t4 t5 C], [t6 C]; a page that already
  // ended on C (size perPage + 1) gets no second one.
  if (pages.back().size() < size + 1) pages.back().push_back(closingRow);
}

void MenuWindow::addRows(const std::vector<std::string>& texts, int x, int y) {
  FontCache::select(fontSize);
  int widest = 0;
  for (const std::string& text : texts) {
    pages[static_cast<std::size_t>(page)].push_back(text);
    widest = std::max(widest, GetTextWidthWithFont(text.c_str(), static_cast<int>(text.size()),
                                                   FontCache::currentFont()));
  }
  frame.x = x;
  frame.y = y;
  // The width fits only the texts just added, but the height counts every row on the page.
  frame.w = widest + 20;
  frame.h = rowsOnPage() * lineHeight + 8;
}

void MenuWindow::close() {
  opening = false;
  // openFrames keeps rising while the window is open, so clamping lets the closing animation start
  // on the next step.
  if (openFrames > kAnimationSteps) openFrames = kAnimationSteps;
  closeSound.play(platform::PlayKind::Once);
}

void MenuWindow::closeChain() {
  // No sound and no animation: in a chain of three windows the deepest turns inactive on the next
  // update, and the top one only on the fifth.
  for (MenuWindow* w = this; w != nullptr; w = w->child.get()) {
    w->opening = false;
    w->openFrames = 0;
  }
}

void MenuWindow::update() {
  if (opening) {
    ++openFrames;
  } else if (openFrames > 0) {
    --openFrames;
  } else if (!child) {
    active = false;
  }

  // A parent takes no input of its own while it has a child, nor in the step
  // that deletes the closed one.
  if (child) {
    if (child->active) {
      child->update();
    } else {
      // Deleting here, in the parent's step, keeps a child from being destroyed inside its own
      // update.
      child.reset();
      onChildClosed();
    }
    return;
  }
  // A closing window drops below kAnimationSteps on its first step after close, so it takes no
  // further input.
  if (openFrames < kAnimationSteps) return;
  takeInput();
}

void MenuWindow::takeInput() {
  // A page without rows has no cursor to move and nothing to decide: a
  // Decide there would reach the subclass with no row behind it.
  const bool hasRows = rowsOnPage() > 0;
  if (hasRows) {
    const int last = rowsOnPage() - 1;
    bool moved = true;
    if (isTrigger(GameButton::Down)) {
      row = row >= last ? 0 : row + 1;
    } else if (isTrigger(GameButton::Up)) {
      row = row <= 0 ? last : row - 1;
    } else {
      moved = false;
    }
    if (moved) {
      onCursorMoved(page, row);
      cursorSound.play(platform::PlayKind::Once);
    }
  }

  const int pageCount = static_cast<int>(pages.size());
  const int before = page;
  if (isRepeat(GameButton::Right)) {
    page = page >= pageCount - 1 ? 0 : page + 1;
  } else if (isRepeat(GameButton::Left)) {
    page = page <= 0 ? pageCount - 1 : page - 1;
  }
  if (page != before) {
    const int last = rowsOnPage() - 1;
    // Row 3 moved to a page of two rows lands on row 1; on a page without rows last is -1, so row
    // becomes -1 and drawCursor shows nothing.
    if (row > last) row = last;
    // Coming from a page without rows, the cursor lands on the first row.
    if (row < 0 && last >= 0) row = 0;
    onCursorMoved(page, row);
    frame.h = rowsOnPage() * lineHeight + 8;
    cursorSound.play(platform::PlayKind::Once);
  }

  // Each button is tested on its own: two in one frame give two calls.
  if (isTrigger(GameButton::Decide) && rowsOnPage() > 0) onDecide(page, row);
  if (isTrigger(GameButton::Cancel)) onDecide(page, kMenuCancel);
  if (isTrigger(GameButton::Menu)) onDecide(page, kMenuMenuButton);
  if (isTrigger(GameButton::Fast)) onDecide(page, kMenuFast);
}

void MenuWindow::drawRow(int i, const std::string& text) { drawRowWithIcon(i, nullptr, text, 0, 10); }

void MenuWindow::drawRowWithIcon(int i, DX_Texture* icon, const std::string& text, int iconX, int textX) {
  if (icon != nullptr) icon->draw(frame.x + iconX, rowTop(i), 1);
  DrawTextWithFont(frame.x + textX, rowTop(i), text.c_str(), MakeScreenColor(255, 255, 255), FontCache::currentFont());
}

void MenuWindow::draw(ScreenContext& screen) {
  if (openFrames < kAnimationSteps) {
    // Opening step 4 draws the frame at 4 / 8 = 0.5; the text appears only from step 8.
    frame.draw(static_cast<float>(openFrames) / kAnimationSteps);
  } else {
    frame.draw(1.0f);
    FontCache::select(fontSize);
    const std::vector<std::string>& rows = pages[static_cast<std::size_t>(page)];
    for (std::size_t i = 0; i < rows.size(); ++i) drawRow(static_cast<int>(i), rows[i]);
    drawCursor();
    drawPageBar();
  }
  if (child) child->draw(screen);
}

void MenuWindow::drawCursor() const {
  if (row < 0 || row >= rowsOnPage()) return;
  const int top = rowTop(row);
  // The box ends a quarter row short of the next row: with lineHeight 24 it is 18 pixels high.
  DrawRectangleShape(frame.x + 5, top, frame.x + frame.w - 5, top + lineHeight - lineHeight / 4,
                     MakeScreenColor(255, 255, 255), 0);
}

void MenuWindow::drawPageBar() const {
  const int pageCount = static_cast<int>(pages.size());
  if (pageCount <= 1) return;
  const int barLeft = frame.x + frame.w - 50;
  DrawRectangleShape(barLeft, frame.y + 10, frame.x + frame.w - 10, frame.y + 16, MakeScreenColor(128, 128, 128), 1);
  const int thumb = std::max(1, 40 / pageCount);
  // With 4 pages the thumb is 10 wide, and page 2 places it at barLeft + 30 * 2 / 3 = barLeft +
  // 20; on the last page it ends flush with the bar's right end.
  const int left = barLeft + (40 - thumb) * page / (pageCount - 1);
  DrawRectangleShape(left, frame.y + 10, left + thumb, frame.y + 16, MakeScreenColor(255, 0, 0), 1);
}

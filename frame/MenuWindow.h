// The base of every menu: pages of text rows in a skinned frame with a
// cursor, an opening and closing animation, and at most one child menu that
// takes the input while it is open. Subclasses fill the rows and decide what
// a choice does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/DX_Se.h"
#include "frame/WindowFrame.h"

class DX_Texture;
class ScreenContext;

// What a menu hands `MenuWindow::onDecide` besides a row (0 and up) for Decide.
enum MenuDecision : int {
  kMenuCancel = -1,
  kMenuMenuButton = -2,
  kMenuFast = -5,
};

class MenuWindow {
 public:
  // The steps of the opening and closing animation; input waits for them.
  static constexpr int kAnimationSteps = 8;

  MenuWindow(int lineHeight, int fontSize);
  virtual ~MenuWindow();
  MenuWindow(const MenuWindow&) = delete;
  MenuWindow& operator=(const MenuWindow&) = delete;

  // Starts opening from any state, the cursor on row 0 of the same page.
  virtual void open();
  // Called right after the closed child has been deleted.
  virtual void onChildClosed();
  // One step: animation, then the child, then this window's input.
  virtual void update();
  // `row` is the cursor row for Decide, or a MenuDecision. The base closes.
  virtual void onDecide(int page, int row);
  // Called after the cursor row or the page changed.
  virtual void onCursorMoved(int page, int row);
  // The window, then its child.
  virtual void draw(ScreenContext& screen);

  // Appends rows to the current page and fits the frame around them at (x, y).
  void addRows(const std::vector<std::string>& texts, int x, int y);
  // Replaces the pages: `texts` in pages of `perPage`, each page ending with
  // `closingRow`; with no texts, one page of the closing row alone.
  void setPagedRows(const std::vector<std::string>& texts, int perPage, const std::string& closingRow);
  // Closes over the next steps, with the close sound.
  void close();
  // Drops this window and every child below it to closed at once, silently;
  // the chain unwinds over the next updates, the deepest window first.
  void closeChain();

  std::vector<std::vector<std::string>> pages;
  int row = 0;
  int page = 0;
  WindowFrame frame;
  bool active = false;
  bool opening = false;
  int openFrames = 0;
  int lineHeight;
  int fontSize;
  // Set and opened by the subclass; deleted here once it has closed.
  std::unique_ptr<MenuWindow> child;
  DX_Se cursorSound;
  DX_Se openSound;
  DX_Se closeSound;

 protected:
  int rowsOnPage() const { return static_cast<int>(pages[static_cast<std::size_t>(page)].size()); }
  // The top of row i of the current page as the rows are drawn.
  int rowTop(int i) const { return frame.y + lineHeight / 8 + i * lineHeight + 4; }
  // The outlined box round the cursor row, when the row lies on the page.
  void drawCursor() const;
  // The grey bar with the red thumb of the current page; only with pages.
  void drawPageBar() const;
  // Row i of the current page, in white in the current font: its text 10
  // pixels into the box. A menu that shows more in its rows draws them here.
  virtual void drawRow(int i, const std::string& text);
  // Row i as a list of items shows it: the icon (when there is one) at
  // `iconX` and the text at `textX`, both from the box's left edge.
  void drawRowWithIcon(int i, DX_Texture* icon, const std::string& text, int iconX, int textX);

 private:
  void takeInput();
};

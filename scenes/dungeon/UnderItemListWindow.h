// The items lying at the heroine's feet that she has noticed but not taken:
// the first eight, then "もどる". Moving the cursor writes the item's
// description into the message window's information view. Deciding on an
// item opens its action menu as the child, and the rows are built again
// once that has closed.
#pragma once

#include "frame/MenuWindow.h"

class UnderItemListWindow : public MenuWindow {
 public:
  static constexpr int kMaxItemRows = 8;

  UnderItemListWindow();
  ~UnderItemListWindow() override;

  // The rows from the noticed items as they are now. The cursor is left
  // where it was: an action takes away at most one item, so it still lies
  // within the rows (on "もどる" if it stood on the last item).
  void rebuildRows();

  void onChildClosed() override { rebuildRows(); }
  void onDecide(int page, int row) override;
  void onCursorMoved(int page, int row) override;
};

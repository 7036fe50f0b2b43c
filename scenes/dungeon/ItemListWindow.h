// The bag, eight items to a page, each page ending with "もどる". A worn
// item shows as "E:" before its name; each row has the item's icon before
// its text. Moving the cursor writes the item's description into the
// message window's information view; the Menu button sorts the bag (worn
// items first). Deciding on an item opens its action menu as the child, and
// the rows are built again once that has closed.
#pragma once

#include <string>

#include "frame/DX_Se.h"
#include "frame/MenuWindow.h"

class ScreenContext;

// The row of a worn item: "E:" followed by its name.
std::string equippedLabel(const std::string& name);

class ItemListWindow : public MenuWindow {
 public:
  static constexpr int kItemsPerPage = 8;

  ItemListWindow();
  ~ItemListWindow() override;

  // The pages from the bag as it is now; the cursor stays where it was,
  // pulled back onto the last page and row if those are gone.
  void rebuildRows();

  void onChildClosed() override { rebuildRows(); }
  void onDecide(int page, int row) override;
  void onCursorMoved(int page, int row) override;

  DX_Se sortSound;

 protected:
  // The item's icon, then its name clear of it.
  void drawRow(int i, const std::string& text) override;
};

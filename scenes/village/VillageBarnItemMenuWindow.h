// The barn's choice of items from a list (the heroine's bag or the barn):
// eight items to a page, each page ending with "[選択終了]". Decide on an item
// marks or unmarks it; "[選択終了]" closes with the marks kept, Cancel closes
// with none. The Menu button sorts the list itself and drops the marks.
// Moving the cursor onto an item writes its description into the message
// window's information view.
//
// The list and the marks belong to the barn menu, which moves the marked
// items once this window has closed.
#pragma once

#include <string>
#include <vector>

#include "frame/DX_Se.h"
#include "frame/MenuWindow.h"
#include "world/items/ItemList.h"

class ScreenContext;

class VillageBarnItemMenuWindow : public MenuWindow {
 public:
  static constexpr int kItemsPerPage = 8;

  VillageBarnItemMenuWindow(std::vector<bool>& selection, ItemList& items);
  ~VillageBarnItemMenuWindow() override;

  void onDecide(int page, int row) override;
  void onCursorMoved(int page, int row) override;
  // The list, then a translucent red over each marked row.
  void draw(ScreenContext& screen) override;
  // The pages from the list as it is now, every mark cleared.
  virtual void rebuildRows();

  // The list shown; not owned.
  ItemList& items;
  // One mark per item; not owned.
  std::vector<bool>& selection;
  DX_Se sortSound;
  DX_Se selectSound;

 protected:
  // The item's icon, then its name clear of it.
  void drawRow(int i, const std::string& text) override;
};

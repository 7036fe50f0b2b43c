// The barn: items stored in the village, moved to and from the heroine's bag
// or thrown away. The stored items live as instances only while this menu
// is open: it loads them from the save record's barn area when it is made
// and writes them back when it is deleted, so they reach the save file with
// the record's next write.
//
// Each of "預ける", "受け取る" and "捨てる" opens a list of the items to
// choose from (VillageBarnItemMenuWindow) over the bag or the barn; what was
// chosen is moved once that list has closed.
#pragma once

#include <vector>

#include "frame/DX_Se.h"
#include "frame/MenuWindow.h"
#include "frame/SaveData.h"
#include "scenes/village/VillageTutorial.h"
#include "world/items/ItemList.h"

class VillageBarnMenuWindow : public MenuWindow {
 public:
  // The rows.
  static constexpr int kDepositRow = 0;
  static constexpr int kWithdrawRow = 1;
  static constexpr int kDiscardRow = 2;
  static constexpr int kBackRow = 3;
  // The operation the chosen items undergo.
  static constexpr int kWithdraw = 0;
  static constexpr int kDeposit = 1;
  static constexpr int kDiscard = 2;

  explicit VillageBarnMenuWindow(SaveRecord& record);
  // Writes the barn into the record's barn area.
  ~VillageBarnMenuWindow() override;

  void onChildClosed() override;
  void update() override;
  void onDecide(int page, int row) override;

  // The stored items, owned.
  ItemList barn;
  // One entry per item of the list being chosen from; filled by the child.
  std::vector<bool> selection;
  int operation = kWithdraw;
  VillageTutorial tutorial;
  // A deposit the barn has no room for.
  DX_Se errorSound;

 private:
  void deposit();
  void withdraw();
  void discard();

  SaveRecord& record_;
};

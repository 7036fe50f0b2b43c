// The ten-slot chooser of the title, five slots to a page: a slot reads
// "SAVE FILE 0n" when its file exists and "NO DATA" otherwise, as found when
// the chooser opens. Choosing a slot selects its save file and tells its
// owner which slot was chosen and for what.
#pragma once

#include <functional>
#include <string>

#include "frame/DX_Se.h"
#include "frame/MenuWindow.h"

class SelectSaveMenuWindow : public MenuWindow {
 public:
  enum Mode : int {
    Continue = 0,
    NewGame = 1,
  };
  static constexpr int kSlots = 10;
  static constexpr int kSlotsPerPage = 5;
  // Called once the save file of `slot` has been selected, with the
  // chooser's mode (Continue or NewGame).
  using OnChosen = std::function<void(int slot, int mode)>;

  SelectSaveMenuWindow(int mode, OnChosen onChosen);
  ~SelectSaveMenuWindow() override;

  void onDecide(int page, int row) override;

  // "save/save0n.KMsave" for slot n, 0 to 9.
  static std::string saveFileName(int slot);
  // "SAVE FILE 0n" for slot n, 0 to 9.
  static std::string slotLabel(int slot);

  int mode;
  DX_Se errorSound;

 private:
  OnChosen onChosen_;
};

// True when the file can be opened for reading (a folder cannot).
bool fileExists(const std::string& path);

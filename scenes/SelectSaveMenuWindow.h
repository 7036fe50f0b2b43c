// The ten-slot chooser of the title, five slots to a page: a slot reads
// "SAVE FILE 0n" when its file exists and "NO DATA" otherwise, as found when
// the chooser opens. Choosing a slot selects its save file and tells the
// title where to go next.
#pragma once

#include <string>

#include "frame/DX_Se.h"
#include "frame/MenuWindow.h"

class ScreenContext;

class SelectSaveMenuWindow : public MenuWindow {
 public:
  enum Mode : int {
    Continue = 0,
    NewGame = 1,
  };
  static constexpr int kSlots = 10;
  static constexpr int kSlotsPerPage = 5;

  SelectSaveMenuWindow(int mode, ScreenContext& screen);
  ~SelectSaveMenuWindow() override;

  void onDecide(int page, int row) override;

  // "save/save0n.KMsave" for slot n, 0 to 9.
  static std::string saveFileName(int slot);
  // "SAVE FILE 0n" for slot n, 0 to 9.
  static std::string slotLabel(int slot);

  int mode;
  DX_Se errorSound;

 private:
  ScreenContext& screen_;
};

// True when the file can be opened for reading.
bool fileExists(const std::string& path);

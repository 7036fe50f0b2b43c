/*
 * Builds the save-slot chooser. Each slot's file name and label come from a fixed template with
 * one digit replaced. Construction probes every file once to fill the pages with labels or "NO
 * DATA". Deciding a row turns page and row back into a slot and opens its save file through
 * SaveData, reading it only for Continue and after probing it again. It then calls the owner's
 * callback; cancel closes the window instead.
 */
#include "scenes/title/SelectSaveMenuWindow.h"

#include <cstdio>
#include <utility>

#include "frame/SaveData.h"
#include "world/SavedGame.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 230;
constexpr int kY = 230;
constexpr int kWidth = 300;

constexpr const char* kFileTemplate = "save/save00.KMsave";
constexpr std::size_t kFileDigit = 10;
constexpr const char* kLabelTemplate = "SAVE FILE 00";
constexpr std::size_t kLabelDigit = 11;
constexpr const char* kNoData = "NO DATA";

// Replaces the one character at index with the slot's digit: slot 7 at index 10 turns
// "save/save00.KMsave" into "save/save07.KMsave".
std::string withDigit(const char* text, std::size_t index, int slot) {
  std::string s = text;
  s[index] = static_cast<char>('0' + slot);
  return s;
}

}  // namespace

// The loader's own opening: a slot is listed exactly when a continue could
// read it, so a folder in a slot's place is no save.
bool fileExists(const std::string& path) {
  const int file = OpenFileForReading(path.c_str());
  if (file == 0) return false;
  CloseReadFile(file);
  return true;
}

std::string SelectSaveMenuWindow::saveFileName(int slot) { return withDigit(kFileTemplate, kFileDigit, slot); }

std::string SelectSaveMenuWindow::slotLabel(int slot) { return withDigit(kLabelTemplate, kLabelDigit, slot); }

SelectSaveMenuWindow::SelectSaveMenuWindow(int chooserMode, OnChosen onChosen)
    : MenuWindow(kLineHeight, kFontSize), mode(chooserMode), onChosen_(std::move(onChosen)) {
  errorSound.load(resource(AssetId::ErrorSound));
  // Ten slots at five to a page make two pages, filled in slot order.
  pages.resize(kSlots / kSlotsPerPage);
  for (int slot = 0; slot < kSlots; ++slot) {
    pages[static_cast<std::size_t>(slot / kSlotsPerPage)].push_back(fileExists(saveFileName(slot)) ? slotLabel(slot)
                                                                                                   : kNoData);
  }
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  // The height fits the current page's rows: 5 rows * 32 + 8 = 168.
  frame.h = static_cast<int>(pages[static_cast<std::size_t>(page)].size()) * lineHeight + 8;
}

SelectSaveMenuWindow::~SelectSaveMenuWindow() { errorSound.unload(); }

void SelectSaveMenuWindow::onDecide(int decidedPage, int choice) {
  if (choice == kMenuCancel) {
    close();
    return;
  }
  if (choice < 0) return;
  // Page 1, row 2 is slot 1 * 5 + 2 = 7.
  const int slot = decidedPage * kSlotsPerPage + choice;
  const std::string file = saveFileName(slot);
  if (mode == Continue) {
    // The file is probed again at the moment of choosing; a missing file only sounds the error and
    // leaves the chooser open without calling back.
    if (!fileExists(file)) {
      errorSound.play(platform::PlayKind::Once);
      return;
    }
    SaveData::instance().open(file, true, checkSavedGame);
  } else {
    // A new game in this slot: whatever the file holds is overwritten at the
    // next save.
    SaveData::instance().open(file, false);
  }
  if (onChosen_) onChosen_(slot, mode);
}

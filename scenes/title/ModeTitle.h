// The title: the title picture fading in with its menu (continue, new game,
// quit). Once a save slot has been chosen it hands over to the opening for a
// new game or straight to the in-game host for a saved one; quitting ends
// the program. It is the first mode of a run and the one the game returns to.
#pragma once

#include <memory>
#include <vector>

#include "frame/DX_Texture.h"
#include "frame/IGameMode.h"
#include "scenes/title/TitleMenuWindow.h"

class ScreenContext;

class ModeTitle : public IGameMode {
 public:
  // Where the title goes once a save slot has been chosen.
  enum NextMode : int {
    Stay = 0,
    GoToOpening = 1,
    GoToGame = 2,
  };
  static constexpr int kFadeSteps = 60;

  explicit ModeTitle(ScreenContext& screen);
  ~ModeTitle() override;

  int update() override;
  void draw() override;

  // Null while the title is not entered.
  TitleMenuWindow* menu() { return menu_.get(); }

 private:
  void onEnter() override;
  void onLeave() override;
  // The save-slot chooser's report: the save file is selected, so the
  // title switches once its menu's update returns.
  void onSlotChosen(int slot, int chooserMode);

  ScreenContext& screen_;
  int fadeFrames_ = 0;
  int nextMode_ = Stay;
  DX_Texture picture_;
  std::unique_ptr<TitleMenuWindow> menu_;
};

// The first mode of a run, for `runGame`.
std::unique_ptr<IGameMode> createTitleMode(ScreenContext& screen);
// The pictures the title shows in its first frame.
std::vector<const ResourceEntry*> titleModePictures();

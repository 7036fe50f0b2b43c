// The opening of a new game: the prologue typed out, then a fade to black
// into the in-game host. Decide or a held Menu cuts the fade short.
#pragma once

#include "frame/IGameMode.h"
#include "scenes/event/TextViewer.h"

class ScreenContext;

class ModeOP : public IGameMode {
 public:
  static constexpr int kFadeSteps = 60;

  explicit ModeOP(ScreenContext& screen);
  ~ModeOP() override;

  int update() override;
  void draw() override;

  const TextViewer& viewer() const { return viewer_; }

 private:
  void onEnter() override;
  void onLeave() override;

  ScreenContext& screen_;
  int frames_ = 0;  // steps since the text ended
  TextViewer viewer_;
};

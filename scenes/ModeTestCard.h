// A stand-in first mode until the title screen exists: a test card showing
// what the media layer draws (a turning floor of textured triangles in the
// 3-D view with depth fog, colour-keyed, rotated and mirrored sprites, the
// blend modes and Japanese text).
#pragma once

#include "frame/IGameMode.h"

class ScreenContext;

class ModeTestCard : public IGameMode {
 public:
  explicit ModeTestCard(ScreenContext& screen);
  ~ModeTestCard() override;

  void enter() override;
  void leave() override;
  int update() override;
  void draw() override;

 private:
  ScreenContext& screen_;
  bool entered_ = false;
  int frame_ = 0;
  int floor_ = -1;
  int gem_ = -1;
  int arrow_ = -1;
  int glow_ = -1;
};

// A stand-in first mode until the title screen exists: a test card of the
// drawing the game is built on. A turning camera looks over a floor of tiles
// with depth fog; the heroine and monsters stand at several depths on their
// shadows, a ring and a magic circle glow, the minimap ring turns with the
// view, and Japanese text is typed over it. TurnPlus and TurnMinus turn the
// camera faster.
#pragma once

#include "frame/DX_Texture.h"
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
  void drawFloor();
  void drawUnits();
  void drawEffects();
  void drawOverlay();

  ScreenContext& screen_;
  bool entered_ = false;
  int frame_ = 0;
  double yaw_ = 0.0;
  DX_DivTexture tiles_;
  DX_DivTexture heroine_;
  DX_DivTexture monster_;
  DX_Texture shadow_;
  DX_Texture ring_;
  DX_Texture magicCircle_;
  DX_Texture minimapRing_;
};

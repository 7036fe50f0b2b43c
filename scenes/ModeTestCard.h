// A stand-in first mode until the title screen exists: a test card of the
// drawing the game is built on. A turning camera looks over a floor of tiles
// with depth fog; the heroine and monsters stand at several depths on their
// shadows, a ring and a magic circle glow, the minimap ring turns with the
// view, and Japanese text is typed over it. TurnPlus and TurnMinus turn the
// camera faster. Over it stand the windows: a message log taking a line every
// two seconds and on every choice, and a menu whose Decide opens a second
// menu; Cancel closes a menu and Menu opens the first one again.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "frame/IGameMode.h"
#include "frame/MenuWindow.h"
#include "frame/MessageWindow.h"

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
  std::unique_ptr<MessageWindow> messages_;
  std::unique_ptr<MenuWindow> menu_;
};

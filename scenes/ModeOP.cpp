/*
 * Plays the opening text through a TextViewer, then fades the screen to black and switches to a
 * new ModeMainGame. Once the viewer's block has finished, update counts frames_ up, and draw turns
 * that count into a darkening overlay. Decide, or a held Menu, switches at once.
 */
#include "scenes/ModeOP.h"

#include <memory>

#include "frame/GameButton.h"
#include "frame/GameMain.h"
#include "frame/InputBase.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/ModeMainGame.h"

namespace {

constexpr int kOpeningText = 149;
constexpr int kTextX = 32;
constexpr int kTextY = 32;
constexpr int kFontSize = 24;

}  // namespace

ModeOP::ModeOP(ScreenContext& screen)
    : screen_(screen), viewer_(kTextX, kTextY, kFontSize, &resource(kOpeningText)) {
  // The viewer already holds its text from construction, so the mode counts as entered at once,
  // and enter only resets the count after a leave.
  entered_ = true;
  frames_ = 0;
}

ModeOP::~ModeOP() { leave(); }

void ModeOP::enter() {
  if (entered_) return;
  entered_ = true;
  frames_ = 0;
}

void ModeOP::leave() {
  if (!entered_) return;
  entered_ = false;
  viewer_.release();
}

int ModeOP::update() {
  // The opening's script carries no commands for its owner.
  viewer_.update();
  if (viewer_.state != TextViewer::BlockFinished) return 0;
  ++frames_;
  if (frames_ >= kFadeSteps || isTrigger(GameButton::Decide) || isHeld(GameButton::Menu)) {
    changeMode(std::make_unique<ModeMainGame>(screen_));
  }
  return 0;
}

void ModeOP::draw() {
  ClearScreen();
  SetBlendMode(platform::BlendMode::None, 255);
  viewer_.draw();
  if (frames_ != 0) {
    // The grey grows with frames_; at kFadeSteps it is 255, and subtracting it turns the whole
    // screen black.
    const int grey = frames_ * 255 / kFadeSteps;
    SetBlendMode(platform::BlendMode::Subtract, 255);
    DrawRectangleShape(0, 0, screen_.width, screen_.height, MakeScreenColor(grey, grey, grey), 1);
    SetBlendMode(platform::BlendMode::None, 255);
  }
}

#include "scenes/title/ModeOP.h"

#include <memory>

#include "frame/GameButton.h"
#include "frame/GameMain.h"
#include "frame/InputBase.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/ModeMainGame.h"

namespace {

constexpr int kTextX = 32;
constexpr int kTextY = 32;
constexpr int kFontSize = 24;

}  // namespace

ModeOP::ModeOP(ScreenContext& screen)
    : screen_(screen), viewer_(kTextX, kTextY, kFontSize, &resource(AssetId::OpeningText)) {
  enter();
}

ModeOP::~ModeOP() { leave(); }

// The viewer loads its text as it is built, so entering only restarts the fade.
void ModeOP::onEnter() { frames_ = 0; }

void ModeOP::onLeave() { viewer_.release(); }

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
    const int grey = frames_ * 255 / kFadeSteps;
    fillScreenGrey(screen_, platform::BlendMode::Subtract, grey);
    SetBlendMode(platform::BlendMode::None, 255);
  }
}

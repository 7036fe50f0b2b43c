/*
 * Shows the title picture fading in from black, with the title menu over it. Once that menu
 * closes, it switches to the opening or straight into the game, as nextMode says. nextMode is
 * reset to Stay on every enter, and a menu that closes while it is still Stay switches nowhere.
 */
#include "scenes/ModeTitle.h"

#include "frame/GameMain.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/ModeMainGame.h"
#include "scenes/ModeOP.h"

namespace {

constexpr int kTitlePicture = 0;

}  // namespace

ModeTitle::ModeTitle(ScreenContext& screen) : screen_(screen) { enter(); }

ModeTitle::~ModeTitle() {
  leave();
  // leave keeps the picture, so it is unloaded only here, when the title is deleted.
  picture_.unload();
}

void ModeTitle::enter() {
  if (entered_) return;
  entered_ = true;
  fadeFrames_ = kFadeSteps;
  picture_.load(resource(kTitlePicture));
  menu_ = std::make_unique<TitleMenuWindow>(screen_);
  menu_->open();
  nextMode = Stay;
}

void ModeTitle::leave() {
  if (!entered_) return;
  entered_ = false;
  menu_.reset();
}

int ModeTitle::update() {
  if (fadeFrames_ > 0) --fadeFrames_;
  // The menu takes input while the picture still fades in.
  menu_->update();
  if (!menu_->active) return 1;
  switch (nextMode) {
    case GoToOpening:
      changeMode(std::make_unique<ModeOP>(screen_));
      break;
    case GoToGame:
      changeMode(std::make_unique<ModeMainGame>(screen_));
      break;
    default:
      break;
  }
  return 0;
}

void ModeTitle::draw() {
  ClearScreen();
  SetBlendMode(platform::BlendMode::None, 255);
  screen_.resetBright();
  picture_.draw(0, 0, 0);
  menu_->draw(screen_);
  if (fadeFrames_ != 0) {
    // The grey falls as fadeFrames_ counts down from kFadeSteps, so the subtracted darkness thins
    // until the picture shows whole.
    const int grey = fadeFrames_ * 255 / kFadeSteps;
    SetBlendMode(platform::BlendMode::Subtract, 255);
    DrawRectangleShape(0, 0, screen_.width, screen_.height, MakeScreenColor(grey, grey, grey), 1);
    SetBlendMode(platform::BlendMode::None, 255);
  }
}

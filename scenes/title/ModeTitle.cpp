/*
 * Runs the title. Entering loads the picture, starts a 60-step fade-in and opens the menu. The
 * save-slot chooser reports its choice through onSlotChosen into nextMode_. Each update steps the
 * menu and returns 1 while the menu stays active. Once the menu has closed, the recorded choice
 * picks the opening or the in-game host, and Stay switches to nothing. Draw layers the picture,
 * the menu, then a subtracted grey that fades as the count runs down.
 */
#include "scenes/title/ModeTitle.h"

#include "frame/GameMain.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/ModeMainGame.h"
#include "scenes/title/ModeOP.h"

namespace {

constexpr AssetId kTitlePicture = AssetId::TitlePicture;

}  // namespace

std::unique_ptr<IGameMode> createTitleMode(ScreenContext& screen) {
  return std::make_unique<ModeTitle>(screen);
}

std::vector<const ResourceEntry*> titleModePictures() { return {&resource(kTitlePicture)}; }

ModeTitle::ModeTitle(ScreenContext& screen) : screen_(screen) { enter(); }

ModeTitle::~ModeTitle() {
  leave();
  picture_.unload();
}

void ModeTitle::onEnter() {
  fadeFrames_ = kFadeSteps;
  picture_.load(resource(kTitlePicture));
  menu_ = std::make_unique<TitleMenuWindow>(
      [this](int slot, int chooserMode) { onSlotChosen(slot, chooserMode); });
  menu_->open();
  nextMode_ = Stay;
}

void ModeTitle::onLeave() { menu_.reset(); }

void ModeTitle::onSlotChosen(int /*slot*/, int chooserMode) {
  // Any mode other than Continue, NewGame included, leads to the opening.
  nextMode_ = chooserMode == SelectSaveMenuWindow::Continue ? GoToGame : GoToOpening;
}

int ModeTitle::update() {
  if (fadeFrames_ > 0) --fadeFrames_;
  // The menu takes input while the picture still fades in.
  menu_->update();
  if (!menu_->active) return 1;
  switch (nextMode_) {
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
    // The grey falls from 255 on entering toward 0: with 30 steps left it is 30 * 255 / 60 = 127.
    const int grey = fadeFrames_ * 255 / kFadeSteps;
    fillScreenGrey(screen_, platform::BlendMode::Subtract, grey);
    SetBlendMode(platform::BlendMode::None, 255);
  }
}

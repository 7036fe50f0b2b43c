#include "scenes/ModeMainGame.h"

#include <utility>

#include "frame/GameButton.h"
#include "frame/GameMain.h"
#include "frame/HandleRegistry.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/dungeon/ModeDungeon.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/event/ModeViewMapName.h"
#include "scenes/title/ModeTitle.h"
#include "scenes/village/ModeVillage.h"
#include "world/heroine/Character.h"

namespace {

// The in-game modes the stack starts with.
std::unique_ptr<IEventMode> makeVillage(ScreenContext& screen) {
  return std::make_unique<ModeVillage>(screen);
}
std::unique_ptr<IEventMode> makeDungeon(ScreenContext& screen) {
  return std::make_unique<ModeDungeon>(screen);
}
// The event mode turns the result code -1 into 2 (fade out, pop, fade in).
std::unique_ptr<IEventMode> makeEvent(ScreenContext& screen, AssetId text, int resultCode) {
  return std::make_unique<ModeEvent>(resultCode, screen, resource(text));
}
std::unique_ptr<IEventMode> makeMapName(ScreenContext& screen) {
  return std::make_unique<ModeViewMapName>(screen);
}

}  // namespace

ModeMainGame::ModeMainGame(ScreenContext& screenContext) : screen(screenContext) { enter(); }

ModeMainGame::~ModeMainGame() { leave(); }

void ModeMainGame::onEnter() {
  quitToTitle = false;
  maxStepsPerFrame = 2;

  context_ = std::make_unique<GameContext>();
  context_->world.camera = &screen.camera;
  context_->screen = &screen;
  context_->mainGame = this;
  gameContext = context_.get();

  fillStackFromSave();
  if (!modes.empty()) {
    modes.back()->enter();
    gameContext->topMode = modes.back().get();
  }
  fadeState = kFadingIn;
  fadeFrames = 0;
}

void ModeMainGame::startFadeOut(AfterFadeOut after) {
  afterFadeOut = after;
  fadeState = kFadingOut;
  fadeFrames = 0;
}

void ModeMainGame::startFadeIn() {
  fadeState = kFadingIn;
  afterFadeOut = kKeepTop;
  fadeFrames = 0;
}

void ModeMainGame::fillStackFromSave() {
  const SaveRecord& record = SaveData::instance().record;
  if (record.location == 0) {
    modes.push_back(makeVillage(screen));
    return;
  }
  modes.push_back(makeDungeon(screen));
  // The first dungeon opens with its story scene until its first floor's
  // start event has been shown once.
  if (record.location == 1 && !record.eventSeen(SaveRecord::Event::Dungeon1FirstFloor)) {
    modes.push_back(makeEvent(screen, AssetId::Dungeon1EntranceText, -1));
  }
  modes.push_back(makeMapName(screen));
}

void ModeMainGame::onLeave() {
  clearModes();
  context_->releaseAll();
  context_.reset();
  gameContext = nullptr;
}

void ModeMainGame::pushMode(std::unique_ptr<IEventMode> mode) {
  modes.push_back(std::move(mode));
  modes.back()->enter();
  if (gameContext) gameContext->topMode = modes.back().get();
}

void ModeMainGame::insertModeBelowTop(std::unique_ptr<IEventMode> mode) {
  if (modes.empty()) {
    modes.push_back(std::move(mode));
    return;
  }
  modes.insert(modes.end() - 1, std::move(mode));
}

void ModeMainGame::insertModeBelowTopAndFadeOut(std::unique_ptr<IEventMode> mode) {
  insertModeBelowTop(std::move(mode));
  startFadeOut(kPop);
}

void ModeMainGame::popMode() {
  if (modes.empty()) return;
  // topMode must never name a deleted mode, even while the top's destructor runs.
  if (gameContext) gameContext->topMode = nullptr;
  modes.pop_back();
  if (modes.empty()) return;
  modes.back()->enter();
  if (gameContext) gameContext->topMode = modes.back().get();
  releaseUnusedContext();
}

void ModeMainGame::clearModes() {
  if (gameContext) gameContext->topMode = nullptr;
  for (auto& mode : modes) mode.reset();
  modes.clear();
}

void ModeMainGame::releaseUnusedContext() {
  if (gameContext) {
    gameContext->releaseFlags.fill(1);
    for (auto& mode : modes) mode->markNeededContext();
    for (int index = 0; index < GameContext::kObjectCount; ++index) {
      if (gameContext->releaseFlags[static_cast<std::size_t>(index)] != 0) gameContext->releaseObject(index);
    }
  }
  HandleRegistry::instance().releaseUnused();
}

void ModeMainGame::playBgm(const ResourceEntry& entry) {
  if (bgm.loaded && bgm.entry != nullptr && bgm.entry->slot == entry.slot) return;
  bgm.load(entry);
  bgm.play(platform::PlayKind::Loop);
}

void ModeMainGame::storePlayerIntoRecord() {
  // The player writes its stats and bag into the save record as it is
  // deleted. That must happen before the record goes to the file, or the
  // file keeps the bag from the start of the stay: items picked up since are
  // lost and items used or stored in the barn come back. She stores herself
  // first: an effect may still hold her, and then letting go of the world's
  // reference does not delete her.
  if (gameContext == nullptr) return;
  if (gameContext->world.player != nullptr) gameContext->world.player->saveToRecord();
  gameContext->releaseObject(GameContext::kPlayer);
}

void ModeMainGame::returnToTitle() { changeMode(std::make_unique<ModeTitle>(screen)); }

int ModeMainGame::update() {
  if (quitToTitle) {
    clearModes();
    quitToTitle = false;
    storePlayerIntoRecord();
    SaveData::instance().write();
    returnToTitle();
    return 0;
  }

  int steps = 0;
  for (;;) {
    ++fadeFrames;
    bool changed = false;
    if (fadeState == kFadingIn) {
      if (fadeFrames >= kFadeSteps) {
        fadeState = kNoFade;
        fadeFrames = 0;
        changed = true;
      }
    } else if (fadeState == kFadingOut) {
      // Menu cuts a fade-out short, so a player need not wait out the dark.
      if (isHeld(GameButton::Menu)) fadeFrames = kFadeSteps;
      if (fadeFrames >= kFadeSteps) {
        if (afterFadeOut == kPopAndFadeIn) {
          popMode();
          fadeState = kFadingIn;
        } else if (afterFadeOut == kPop) {
          popMode();
          fadeState = kNoFade;
        } else {
          fadeState = kNoFade;
        }
        fadeFrames = 0;
        changed = true;
      }
    } else {
      if (modes.empty()) {
        returnToTitle();
        return 0;
      }
      updateTopMode();
      // An action that empties the stack ends the game proper the same way
      // as an empty stack found at the start of a step.
      if (modes.empty()) {
        returnToTitle();
        return 0;
      }
    }
    ++steps;
    const bool fast = isHeld(GameButton::Fast) && steps < maxStepsPerFrame;
    if (!fast && !changed) return 0;
  }
}

void ModeMainGame::updateTopMode() {
  const int action = modes.back()->update();
  switch (action) {
    case ModeStackAction::Pop:
      popMode();
      break;
    case ModeStackAction::FadeOutPopFadeIn:
      startFadeOut(kPopAndFadeIn);
      break;
    case ModeStackAction::FadeOutPop:
      startFadeOut(kPop);
      break;
    case ModeStackAction::PopFadeIn:
      popMode();
      fadeState = kFadingIn;
      fadeFrames = 0;
      break;
    case ModeStackAction::FadeOut:
      startFadeOut(kKeepTop);
      break;
    case ModeStackAction::FadeIn:
      startFadeIn();
      break;
    default:
      break;
  }
}

void ModeMainGame::draw() {
  ClearScreen();
  for (auto& mode : modes) mode->draw();
  if (fadeState == kNoFade) return;
  // Subtracting v darkens every channel by v; the main loop resets the
  // blend mode before its overlay.
  const int v = fadeState == kFadingIn ? 255 - fadeFrames * 255 / kFadeSteps : fadeFrames * 255 / kFadeSteps;
  fillScreenGrey(screen, platform::BlendMode::Subtract, v);
}

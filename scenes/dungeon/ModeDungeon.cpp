#include "scenes/dungeon/ModeDungeon.h"

#include <numbers>
#include <utility>
#include <vector>

#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/ModeMainGame.h"
#include "scenes/dungeon/FirstMenuWindow.h"
#include "scenes/dungeon/SelectWindow.h"
#include "scenes/event/ModeEvent.h"
#include "scenes/village/ModeVillage.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/dungeon/FloorGenerator.h"
#include "world/dungeon/FloorRenderer.h"
#include "world/effects/EffectPool.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffectList.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The dungeon view: turned a quarter right, looking down at 5π/16.
constexpr double kStartYaw = kPi / 4;
constexpr double kPitch = -5 * kPi / 16;
constexpr double kTurnPerStep = 0.02;

// What the event mode does when its script ends, by its result code.
constexpr int kFloorStartEventResult = ModeStackAction::FadeOutPopFadeIn;
constexpr int kFloorEndEventResult = ModeStackAction::FadeOutPop;
constexpr int kClearEventResult = -1;

static_assert(ModeDungeon::kFlyingItemsMask == FloorItemTable::kFlyingItemsMask);
static_assert(ModeDungeon::kFieldEffectsMask == FieldEffectList::kActiveMaskBit);
static_assert(ModeDungeon::kFocusedEffectMask == EffectPool::kFocusMaskBit);

std::unique_ptr<IEventMode> makeVillage(ScreenContext& screen) {
  return std::make_unique<ModeVillage>(screen);
}
std::unique_ptr<IEventMode> makeEvent(ScreenContext& screen, const ResourceEntry& text, int resultCode) {
  return std::make_unique<ModeEvent>(resultCode, screen, text);
}

// What the first frame of that floor draws that is known before the floor is
// built.
std::vector<const ResourceEntry*> picturesBeforeBuilding(int dungeon, int floor) {
  std::vector<const ResourceEntry*> pictures;
  Character::addPictures(pictures);
  if (const ResourceEntry* known = DungeonInfo::fixedBackground(dungeon, floor)) pictures.push_back(known);
  return pictures;
}

}  // namespace

// Made before the modes shown ahead of it (the map's name, an event): its
// first floor's pictures known so far are decoded meanwhile.
ModeDungeon::ModeDungeon(ScreenContext& screen) : screen_(screen) {
  const SaveRecord& record = SaveData::instance().record;
  prefetchPictures(picturesBeforeBuilding(record.location, record.floor));
}

ModeDungeon::~ModeDungeon() { leave(); }

void ModeDungeon::onEnter() {
  shadow_.load(resource(AssetId::UnitShadow));
  loadBattleResources(battle_);

  // Objects kept from an earlier mode stay as they are. The heroine is a
  // unit of the floor, so she comes after the floor map.
  World& world = gameContext->world;
  SaveRecord& record = SaveData::instance().record;
  if (gameContext->messageWindow == nullptr) gameContext->messageWindow = std::make_unique<MessageWindow>();
  if (gameContext->menuWindow == nullptr) gameContext->menuWindow = ownInContext(std::make_unique<FirstMenuWindow>());
  if (gameContext->selectWindow == nullptr) gameContext->selectWindow = ownInContext(std::make_unique<SelectWindow>());
  if (world.dungeon == nullptr) world.dungeon = makeInWorld<DungeonInfo>();
  if (world.floorMap == nullptr) world.floorMap = makeInWorld<FloorMap>();
  if (world.effects == nullptr) world.effects = makeInWorld<EffectPool>(world);
  if (world.floorItems == nullptr) world.floorItems = makeInWorld<FloorItemTable>(world);
  if (world.monsters == nullptr) world.monsters = makeInWorld<MonsterList>();
  if (world.player == nullptr) world.player = std::make_shared<Character>(world, record);
  if (world.fieldEffects == nullptr) world.fieldEffects = makeInWorld<FieldEffectList>(world);
  world.host = this;
  world.screen = &screen_;
  world.unitShadow = &shadow_;
  world.battleResources = &battle_;
  renderer_ = std::make_unique<FloorRenderer>();

  gameContext->messageWindow->clear();
  // The saved floor is built afresh by the first NextFloor step.
  world.floorMap->floor = record.floor - 1;
  world.dungeon->id = record.location;
  state = NextFloor;
  stateFrames = 0;
  gameOverScreen.reset();
  updateMask = 0;
  questionAsked_ = false;
  screen_.camera.setAngles(kStartYaw, kPitch);
  floorReady = false;
}

void ModeDungeon::onLeave() {
  if (gameContext != nullptr) {
    World& world = gameContext->world;
    // Leaving from the game-over screen (the program ends): she must not be
    // stored fallen.
    if (state == GameOver && world.player != nullptr) world.player->resetState();
    if (world.effects != nullptr) world.effects->clear();
    if (world.monsters != nullptr) world.monsters->clear();
    if (world.floorItems != nullptr) world.floorItems->clear();
    if (world.fieldEffects != nullptr) world.fieldEffects->clear();
    world.unitShadow = nullptr;
    world.battleResources = nullptr;
    if (world.screen == &screen_) world.screen = nullptr;
    if (world.host == this) world.host = nullptr;
  }
  shadow_.unload();
  releaseBattleResources(battle_);
  // Its deletion lets the message window slide back down.
  gameOverScreen.reset();
  renderer_.reset();
}

void ModeDungeon::markNeededContext() {
  if (!isEntered()) return;
  gameContext->releaseFlags.fill(0);
}

void ModeDungeon::setState(int next) {
  state = next;
  stateFrames = 0;
}

// ---- IWorldHost ----

void ModeDungeon::endFloor() {
  // A boss may die in the very step in which the heroine was found fallen;
  // the defeat stands, or the game-over screen would stay over the next
  // floor and a fallen heroine would be saved as she goes on.
  if (gameOverScreen != nullptr) return;
  setState(FloorEnd);
}

void ModeDungeon::openDungeonMenu() {
  if (gameContext != nullptr && gameContext->menuWindow != nullptr) gameContext->menuWindow->open();
}

void ModeDungeon::closeMenuChain() {
  if (gameContext != nullptr && gameContext->menuWindow != nullptr) gameContext->menuWindow->closeChain();
}

void ModeDungeon::askYesNo(const std::string& /*question*/) {
  if (gameContext == nullptr || gameContext->selectWindow == nullptr) return;
  gameContext->selectWindow->open();
  questionAsked_ = true;
}

int ModeDungeon::yesNoAnswer() const {
  if (!questionAsked_ || gameContext == nullptr || gameContext->selectWindow == nullptr) return -1;
  const SelectWindow& window = *gameContext->selectWindow;
  return window.active ? -1 : window.row;
}

void ModeDungeon::writeMessage(const std::string& line) {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->addLine(line);
}

void ModeDungeon::clearInfo() {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->clearInfo();
}

void ModeDungeon::setInfoLine(const std::string& text) {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->setInfoLine(text);
}

// ---- Steps ----

int ModeDungeon::update() {
  turnCamera();
  ++stateFrames;
  switch (state) {
    case FloorEnd:
      return endTheFloor();
    case NextFloor:
      return buildNextFloor();
    case FloorStartEvent:
      return startTheFloor();
    case Play:
      return play();
    case GameOver:
      return runGameOver();
    case AfterGameOver:
      return afterGameOver();
    default:
      return ModeStackAction::Continue;
  }
}

// In every state, also behind the menus and the game-over screen. Both
// buttons may be held at once: the turns cancel out. Only turning back
// wraps the yaw.
void ModeDungeon::turnCamera() {
  Camera& camera = screen_.camera;
  DrawList& units = gameContext->world.floorMap->drawList;
  if (isHeld(GameButton::TurnPlus)) {
    camera.setAngles(camera.yaw + kTurnPerStep, camera.pitch);
    units.updateDepths();
  }
  if (isHeld(GameButton::TurnMinus)) {
    camera.setAngles(camera.yaw - kTurnPerStep, camera.pitch);
    if (camera.yaw < 0) camera.setAngles(camera.yaw + 2 * kPi, camera.pitch);
    units.updateDepths();
  }
}

int ModeDungeon::endTheFloor() {
  World& world = gameContext->world;
  ModeMainGame* host = gameContext->mainGame;
  SaveRecord& record = SaveData::instance().record;
  Character& heroine = *world.player;
  const int floor = world.floorMap->floor;
  if (world.dungeon->isLastFloor(floor)) {
    record.location = 0;
    heroine.resetState();
    heroine.saveToRecord();
    SaveData::instance().write();
    const ResourceEntry* clearEvent = world.dungeon->takeEvent(DungeonInfo::Cleared, floor);
    record.floor = 1;
    // The host fades out and pops this mode; the event (if any) plays, and
    // the village comes after it. The state stays: the mode does not step
    // again.
    if (host != nullptr) {
      if (clearEvent != nullptr) {
        host->insertModeBelowTop(makeVillage(screen_));
        host->insertModeBelowTopAndFadeOut(makeEvent(screen_, *clearEvent, kClearEventResult));
      } else {
        host->insertModeBelowTopAndFadeOut(makeVillage(screen_));
      }
    }
    return ModeStackAction::Continue;
  }
  setState(NextFloor);
  heroine.saveToRecord();
  SaveData::instance().write();
  const ResourceEntry* event = world.dungeon->takeEvent(DungeonInfo::FloorEnd, floor);
  if (event != nullptr && host != nullptr) {
    // The event fades out as it ends; the next floor is built after it.
    host->pushMode(makeEvent(screen_, *event, kFloorEndEventResult));
    return ModeStackAction::Continue;
  }
  return ModeStackAction::FadeOut;
}

int ModeDungeon::buildNextFloor() {
  World& world = gameContext->world;
  FloorMap& map = *world.floorMap;
  Character& heroine = *world.player;
  floorReady = true;
  const int floor = map.floor + 1;
  map.floor = floor;
  heroine.saveToRecord();
  SaveData::instance().record.floor = floor;

  world.effects->clear();
  world.monsters->clear();
  world.floorItems->clear();
  world.fieldEffects->clear();
  // Nothing of the old floor may hold the new one still: an effect that
  // was focused or a trap that ran alone is gone with its floor, and so is
  // the answer to the old floor's question.
  updateMask = 0;
  questionAsked_ = false;

  // What the floor's first frame draws is decoded on other threads meanwhile:
  // what is known now while the floor is built, the rest as soon as it is.
  std::vector<const ResourceEntry*> pictures = picturesBeforeBuilding(world.dungeon->id, floor);
  prefetchPictures(pictures);

  const FloorPoint start = FloorGenerator(world).generate(floor);
  heroine.x = start.x;
  heroine.y = start.y;
  heroine.updateDepth();
  screen_.camera.setPosition(heroine.x, heroine.y);
  map.drawList.updateDepths();

  const ResourceEntry* picture = world.dungeon->background(floor);
  if (picture != nullptr) pictures.push_back(picture);
  for (const auto& unit : world.monsters->units) {
    const auto* monster = dynamic_cast<const Monster*>(unit.get());
    if (monster != nullptr) pictures.push_back(monster->sheetEntry);
  }
  prefetchPictures(pictures);

  // Where nothing is named, the previous floor's picture and music stay.
  if (picture != nullptr) background.load(*picture);
  if (const ResourceEntry* music = world.dungeon->bgm(floor)) {
    if (gameContext->mainGame != nullptr) gameContext->mainGame->playBgm(*music);
  }
  setState(FloorStartEvent);
  return ModeStackAction::FadeIn;
}

int ModeDungeon::startTheFloor() {
  World& world = gameContext->world;
  const ResourceEntry* event = world.dungeon->takeEvent(DungeonInfo::FloorStart, world.floorMap->floor);
  if (event != nullptr && gameContext->mainGame != nullptr) {
    gameContext->mainGame->pushMode(makeEvent(screen_, *event, kFloorStartEventResult));
  }
  setState(Play);
  return ModeStackAction::Continue;
}

int ModeDungeon::play() {
  World& world = gameContext->world;
  Character& heroine = *world.player;
  MessageWindow& messages = *gameContext->messageWindow;
  if (!heroine.isAlive()) {
    SaveRecord& record = SaveData::instance().record;
    setState(GameOver);
    if (record.dungeonCleared(1)) record.location = 0;
    record.floor = 1;
    gameOverScreen = std::make_unique<GameOverScreen>(messages, heroine, world.floorMap->floor, record);
  }
  if (!stepWindows()) stepWorld();
  messages.update();
  return ModeStackAction::Continue;
}

// The yes/no window before the menu: a question asked while the menu is
// open is answered first. The world, the effects and the camera stand still
// meanwhile.
bool ModeDungeon::stepWindows() {
  if (gameContext->selectWindow != nullptr && gameContext->selectWindow->active) {
    gameContext->selectWindow->update();
    return true;
  }
  if (gameContext->menuWindow != nullptr && gameContext->menuWindow->active) {
    gameContext->menuWindow->update();
    return true;
  }
  return false;
}

// The parts of the world in their order, each only while the update mask
// lets it step (0 lets all); the mask is read afresh for each part, since a
// part may change it. The camera follows the heroine.
void ModeDungeon::stepWorld() {
  World& world = gameContext->world;
  const auto steps = [this](int bit) { return updateMask == 0 || (updateMask & bit) != 0; };
  world.effects->update(updateMask != 0 && (updateMask & kFocusedEffectMask) == 0);
  Character& heroine = *world.player;
  if (steps(kPlayerMask)) {
    if (heroine.aim.aiming) {
      heroine.updateAiming();
    } else {
      heroine.update();
    }
  }
  if (steps(kMonstersMask)) world.monsters->update();
  if (steps(kFlyingItemsMask)) world.floorItems->updateFlying();
  if (steps(kFieldEffectsMask)) world.fieldEffects->update();
  screen_.camera.setPosition(heroine.x, heroine.y);
}

int ModeDungeon::runGameOver() {
  gameContext->messageWindow->update();
  if (gameOverScreen != nullptr && gameOverScreen->update() != 0) {
    gameOverScreen.reset();
    setState(AfterGameOver);
  }
  return ModeStackAction::Continue;
}

int ModeDungeon::afterGameOver() {
  World& world = gameContext->world;
  Character& heroine = *world.player;
  heroine.resetState();
  if (SaveData::instance().record.dungeonCleared(1)) {
    // The location was set to the village when she fell.
    heroine.saveToRecord();
    if (gameContext->mainGame != nullptr) gameContext->mainGame->insertModeBelowTopAndFadeOut(makeVillage(screen_));
    return ModeStackAction::Continue;
  }
  // Floor 1 of the same dungeon is built at the next step, without a
  // fade-out before it.
  world.floorMap->floor = 0;
  updateMask = 0;
  setState(NextFloor);
  return ModeStackAction::Continue;
}

// ---- Drawing ----

void ModeDungeon::draw() {
  if (!isEntered() || !floorReady) return;
  World& world = gameContext->world;
  MessageWindow& messages = *gameContext->messageWindow;
  screen_.resetBright();
  SetBlendMode(platform::BlendMode::None, 255);
  if (background.loaded) background.draw(0, 0, 0);
  renderer_->draw(world, screen_);
  world.fieldEffects->draw(screen_);
  // The screen effects (the magic circle) lie on the floor, under every
  // unit.
  SetBlendMode(platform::BlendMode::Add, 255);
  for (const auto& effect : world.effects->effects) {
    if (effect != nullptr) effect->draw(screen_);
  }
  world.floorMap->drawList.draw(screen_);
  if (gameOverScreen == nullptr) messages.draw(screen_);
  renderer_->drawMinimap(world);
  world.player->drawHud(screen_);
  if (gameContext->menuWindow != nullptr && gameContext->menuWindow->active) gameContext->menuWindow->draw(screen_);
  if (gameContext->selectWindow != nullptr && gameContext->selectWindow->active) {
    gameContext->selectWindow->draw(screen_);
  }
  if (gameOverScreen != nullptr) {
    // The log stays readable over the game-over picture.
    gameOverScreen->draw();
    messages.draw(screen_);
  }
}

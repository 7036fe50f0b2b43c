/*
 * Enters by making every missing world and context object, loading the shadow, the battle
 * resources and the font, and building the saved floor. Leaves by unhooking its pointers from the
 * world and freeing what it loaded. Each update first finishes a pending floor change, then steps
 * an open window. Otherwise it turns the camera, steps the world and the message window, and
 * answers FadeOut once the world has ended the floor. The floor change spans two updates: FadeOut,
 * then, after the host's fade, the next update builds the floor and answers FadeIn, or Pop past
 * the last floor.
 */
#include "scenes/ModeDungeonStandIn.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "frame/FontCache.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/FirstMenuWindow.h"
#include "scenes/GameContext.h"
#include "scenes/SelectWindow.h"
#include "world/Character.h"
#include "world/DungeonInfo.h"
#include "world/EffectPool.h"
#include "world/FieldEffectList.h"
#include "world/FloorGenerator.h"
#include "world/FloorItemTable.h"
#include "world/FloorMap.h"
#include "world/FloorRenderer.h"
#include "world/MonsterList.h"
#include "world/World.h"

namespace {

constexpr double kPi = std::numbers::pi;
// The dungeon view: turned a quarter right, looking down at 5π/16.
constexpr double kStartYaw = kPi / 4;
constexpr double kPitch = -5 * kPi / 16;
// Radians per step while a turn button is held: a full turn takes about 2π / 0.02 ≈ 314 steps.
constexpr double kTurnPerStep = 0.02;

// Acquired on entering and released on leaving; used for the controls line.
constexpr int kFontSize = 16;

// Update-mask bits: the parts of the world that step while the mask is not 0.
constexpr int kPlayerStepsMask = 0x01;
constexpr int kMonstersStepMask = 0x02;


// Only for classes made without arguments; the others are made by hand in onEnter.
template <class T>
void makeIfMissing(WorldSlot<T>& slot) {
  if (slot == nullptr) slot = makeInWorld<T>();
}

}  // namespace

// Stacked modes enter only when they become the top.
ModeDungeonStandIn::ModeDungeonStandIn(ScreenContext& screen) : screen_(screen) {}

// Leaving here drops the world's pointers to this mode and its members before they are destroyed.
ModeDungeonStandIn::~ModeDungeonStandIn() { leave(); }

void ModeDungeonStandIn::onEnter() {
  const SaveRecord& record = SaveData::instance().record;
  // A saved floor below 1 starts at floor 1.
  floor = record.floor >= 1 ? record.floor : 1;

  World& world = gameContext->world;
  if (world.dungeon == nullptr) {
    world.dungeon = makeInWorld<DungeonInfo>();
    // Only a new dungeon takes the saved location; one outside 1-4 (0, say) becomes dungeon 1.
    world.dungeon->id = record.location >= 1 && record.location <= 4 ? record.location : 1;
  }
  makeIfMissing(world.floorMap);
  makeIfMissing(world.monsters);
  // These three are made with the world they belong to.
  if (world.floorItems == nullptr) world.floorItems = makeInWorld<FloorItemTable>(world);
  if (world.fieldEffects == nullptr) world.fieldEffects = makeInWorld<FieldEffectList>(world);
  if (world.effects == nullptr) world.effects = makeInWorld<EffectPool>(world);
  // The heroine is a unit of the floor, so she comes after the floor map.
  if (world.player == nullptr) world.player = std::make_shared<Character>(world, SaveData::instance().record);
  if (gameContext->messageWindow == nullptr) gameContext->messageWindow = std::make_unique<MessageWindow>();
  if (gameContext->menuWindow == nullptr) gameContext->menuWindow = ownInContext(std::make_unique<FirstMenuWindow>());
  if (gameContext->selectWindow == nullptr) gameContext->selectWindow = ownInContext(std::make_unique<SelectWindow>());
  // From here, the world's host calls and its screen come to this mode.
  world.host = this;
  world.screen = &screen_;

  renderer_ = std::make_unique<FloorRenderer>();
  shadow_.load(resource(AssetId::UnitShadow));
  // The world keeps only a pointer to this member, cleared again in onLeave.
  world.unitShadow = &shadow_;
  loadBattleResources(battle_);
  world.battleResources = &battle_;
  FontCache::acquire(kFontSize);

  // The view angle is reset on every entry.
  screen_.camera.setAngles(kStartYaw, kPitch);
  // Needs the player and every list made above.
  buildFloor();
}

void ModeDungeonStandIn::onLeave() {
  if (gameContext != nullptr) {
    World& world = gameContext->world;
    world.unitShadow = nullptr;
    // The screen and host are cleared only while they are still this mode's, so a mode that took
    // them over keeps them.
    if (world.screen == &screen_) world.screen = nullptr;
    world.battleResources = nullptr;
    if (world.host == this) world.host = nullptr;
  }
  releaseBattleResources(battle_);
  shadow_.unload();
  renderer_.reset();
  FontCache::release(kFontSize);
}

void ModeDungeonStandIn::markNeededContext() {
  if (!isEntered()) return;
  for (int index : {GameContext::kDungeon, GameContext::kFloorMap, GameContext::kPlayer, GameContext::kMonsters,
                    GameContext::kFloorItems, GameContext::kFieldEffects, GameContext::kEffects,
                    GameContext::kSelectWindow, GameContext::kMenuWindow, GameContext::kMessageWindow}) {
    // A cleared flag keeps the object; the host releases those still flagged.
    gameContext->releaseFlags[index] = 0;
  }
}

void ModeDungeonStandIn::buildFloor() {
  World& world = gameContext->world;
  // The heroine's state goes into the save record before the floor is rebuilt.
  world.player->saveToRecord();
  // The old floor's effects, monsters, items and field effects are emptied before generation.
  world.effects->clear();
  world.monsters->clear();
  world.floorItems->clear();
  world.fieldEffects->clear();
  // The generator fills the floor for this floor number and answers the heroine's start point.
  const FloorPoint start = FloorGenerator(world).generate(floor);
  Character& heroine = *world.player;
  heroine.x = start.x;
  heroine.y = start.y;
  screen_.camera.setPosition(heroine.x, heroine.y);
  // Unit depths are recomputed now that the heroine has moved.
  world.floorMap->drawList.updateDepths();
}

// Only a flag; the next update starts the fade.
void ModeDungeonStandIn::endFloor() { floorEnded_ = true; }

void ModeDungeonStandIn::openDungeonMenu() {
  if (gameContext != nullptr && gameContext->menuWindow != nullptr) gameContext->menuWindow->open();
}

void ModeDungeonStandIn::closeMenuChain() {
  if (gameContext != nullptr && gameContext->menuWindow != nullptr) gameContext->menuWindow->closeChain();
}

void ModeDungeonStandIn::askYesNo(const std::string& question) {
  writeMessage(question);
  // Without a window the question is only a message, and yesNoAnswer keeps answering -1.
  if (gameContext == nullptr || gameContext->selectWindow == nullptr) return;
  gameContext->selectWindow->open();
  questionAsked_ = true;
}

int ModeDungeonStandIn::yesNoAnswer() const {
  if (!questionAsked_ || gameContext == nullptr || gameContext->selectWindow == nullptr) return -1;
  const SelectWindow& window = *gameContext->selectWindow;
  // The row is read only once the window is no longer active.
  return window.active ? -1 : window.row;
}

void ModeDungeonStandIn::writeMessage(const std::string& line) {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->addLine(line);
}

void ModeDungeonStandIn::clearInfo() {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->clearInfo();
}

void ModeDungeonStandIn::setInfoLine(const std::string& text) {
  if (gameContext != nullptr && gameContext->messageWindow != nullptr) gameContext->messageWindow->setInfoLine(text);
}

int ModeDungeonStandIn::update() {
  if (nextFloorPending_) {
    nextFloorPending_ = false;
    // Past the last floor the mode leaves the stack, while the screen is still dark.
    if (gameContext->world.dungeon->isLastFloor(floor)) return ModeStackAction::Pop;
    ++floor;
    buildFloor();
    return ModeStackAction::FadeIn;
  }
  // An open window takes the whole step, but the message window still steps.
  if (stepWindows()) {
    gameContext->messageWindow->update();
    return ModeStackAction::Continue;
  }
  turnCamera();
  stepWorld();
  gameContext->messageWindow->update();
  // FadeOut keeps this mode on top, and the next update builds the floor.
  if (floorEnded_) {
    floorEnded_ = false;
    nextFloorPending_ = true;
    return ModeStackAction::FadeOut;
  }
  return ModeStackAction::Continue;
}

// The yes/no window before the menu: a question asked while the menu is
// open is answered first. The world, the effects and the camera stand still
// meanwhile.
bool ModeDungeonStandIn::stepWindows() {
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
void ModeDungeonStandIn::stepWorld() {
  World& world = gameContext->world;
  // With mask 0x01 the heroine steps and the monsters do not.
  const auto steps = [this](int bit) { return updateMask == 0 || (updateMask & bit) != 0; };
  // True only when some mask bit is set but not EffectPool::kFocusMaskBit; with mask 0 it is
  // false.
  world.effects->update(updateMask != 0 && (updateMask & EffectPool::kFocusMaskBit) == 0);
  Character& heroine = *world.player;
  if (steps(kPlayerStepsMask)) {
    // While aiming, the heroine aims instead of taking her usual step.
    if (heroine.aim.aiming) {
      heroine.updateAiming();
    } else {
      heroine.update();
    }
  }
  if (steps(kMonstersStepMask)) {
    world.monsters->update();
  }
  if (steps(FloorItemTable::kFlyingItemsMask)) world.floorItems->updateFlying();
  screen_.camera.setPosition(heroine.x, heroine.y);
}

// Both buttons may be held at once: the turns cancel out.
void ModeDungeonStandIn::turnCamera() {
  Camera& camera = screen_.camera;
  DrawList& units = gameContext->world.floorMap->drawList;
  // Depths are recomputed after each change of angle.
  if (isHeld(GameButton::TurnPlus)) {
    camera.setAngles(camera.yaw + kTurnPerStep, camera.pitch);
    units.updateDepths();
  }
  if (isHeld(GameButton::TurnMinus)) {
    camera.setAngles(camera.yaw - kTurnPerStep, camera.pitch);
    // Yaw is kept non-negative: 0.01 − 0.02 = −0.01 wraps to about 6.27.
    if (camera.yaw < 0) camera.setAngles(camera.yaw + 2 * kPi, camera.pitch);
    units.updateDepths();
  }
}

void ModeDungeonStandIn::draw() {
  // Black over whatever lies below on the stack.
  fillScreenGrey(screen_, platform::BlendMode::None, 0);
  if (!isEntered()) return;
  World& world = gameContext->world;
  screen_.resetBright();
  renderer_->draw(world, screen_);
  // The magic circle lies on the floor, under every unit.
  SetBlendMode(platform::BlendMode::Add, 255);
  for (const auto& effect : world.effects->effects) {
    if (effect != nullptr) effect->draw(screen_);
  }
  world.floorMap->drawList.draw(screen_);
  // Brightness is reset again so the message window and the HUD draw at full brightness.
  screen_.resetBright();
  gameContext->messageWindow->draw(screen_);
  renderer_->drawMinimap(world);
  world.player->drawHud(screen_);

  // The controls, under the windows that open over them.
  SetBlendMode(platform::BlendMode::None, 255);
  const int font = FontCache::handle(kFontSize);
  DrawTextWithFont(8, 136, "矢印 移動   A/S 回転   Z 攻撃・決定   X 取消   C メニュー", MakeScreenColor(200, 200, 160),
                   font);

  // The yes/no window draws last, over the menu.
  if (gameContext->menuWindow != nullptr && gameContext->menuWindow->active) gameContext->menuWindow->draw(screen_);
  if (gameContext->selectWindow != nullptr && gameContext->selectWindow->active) {
    gameContext->selectWindow->draw(screen_);
  }
}

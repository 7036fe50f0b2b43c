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
#include "scenes/GameContext.h"
#include "scenes/PracticeTarget.h"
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
constexpr double kTurnPerStep = 0.02;
constexpr double kWalkPerStep = 4.0;

constexpr int kFontSize = 16;

// The heroine's practice swing: a blow in front of her that lands nine times
// in ten, with a slash where it lands and a short flinch.
constexpr double kSwingReach = 40.0;
constexpr double kSwingRadius = 30.0;
constexpr AttackData kSwing{10.0, 0.9, AttackFlag::ByPlayer, 12, EffectPool::kSlash};
constexpr int kHeroineHp = 100;
// Where the practice target may stand: beside the start, in the room.
constexpr double kTargetDistance = 64.0;

template <class T>
void makeIfMissing(WorldSlot<T>& slot) {
  if (slot == nullptr) slot = makeInWorld<T>();
}

}  // namespace

// Stacked modes enter only when they become the top.
ModeDungeonStandIn::ModeDungeonStandIn(ScreenContext& screen) : screen_(screen) {}

ModeDungeonStandIn::~ModeDungeonStandIn() { leave(); }

void ModeDungeonStandIn::onEnter() {
  const SaveRecord& record = SaveData::instance().record;
  floor = record.floor >= 1 ? record.floor : 1;

  World& world = gameContext->world;
  if (world.dungeon == nullptr) {
    world.dungeon = makeInWorld<DungeonInfo>();
    world.dungeon->id = record.location >= 1 && record.location <= 4 ? record.location : 1;
  }
  makeIfMissing(world.floorMap);
  makeIfMissing(world.monsters);
  if (world.floorItems == nullptr) world.floorItems = makeInWorld<FloorItemTable>(world);
  makeIfMissing(world.fieldEffects);
  if (world.effects == nullptr) world.effects = makeInWorld<EffectPool>(world);
  // The heroine is a unit of the floor, so she comes after the floor map.
  if (world.player == nullptr) {
    world.player = std::make_shared<Character>(world, SaveData::instance().record);
    // Until her record comes from the save, she stands with a plain one: a
    // battle unit without hit points counts as fallen and is not drawn.
    world.player->level = 1;
    world.player->maxHp = kHeroineHp;
    world.player->hp = kHeroineHp;
  }
  if (gameContext->messageWindow == nullptr) gameContext->messageWindow = std::make_unique<MessageWindow>();
  world.host = this;

  renderer_ = std::make_unique<FloorRenderer>();
  shadow_.load(resource(AssetId::UnitShadow));
  world.unitShadow = &shadow_;
  heroineSheet_ = std::make_unique<DX_DivTexture>(resource(AssetId::HeroineSheet), DX_DivTexture::Cut::ByEntryGrid);
  world.player->sprite = heroineSheet_.get();
  loadBattleResources(battle_);
  world.battleResources = &battle_;
  swingEntry_ = kSwing;
  swing_ = std::make_shared<AttackDataList>();
  swing_->assign(&swingEntry_, 1, AttackDataList::kStopAtFirstMiss, AttackDataList::kNotOwned);
  FontCache::acquire(kFontSize);

  screen_.camera.setAngles(kStartYaw, kPitch);
  buildFloor();
}

void ModeDungeonStandIn::onLeave() {
  if (gameContext != nullptr) {
    World& world = gameContext->world;
    if (world.player != nullptr) world.player->sprite = nullptr;
    world.unitShadow = nullptr;
    world.battleResources = nullptr;
    if (world.host == this) world.host = nullptr;
  }
  releaseBattleResources(battle_);
  heroineSheet_.reset();
  shadow_.unload();
  renderer_.reset();
  FontCache::release(kFontSize);
}

void ModeDungeonStandIn::markNeededContext() {
  if (!isEntered()) return;
  for (int index : {GameContext::kDungeon, GameContext::kFloorMap, GameContext::kPlayer, GameContext::kMonsters,
                    GameContext::kFloorItems, GameContext::kFieldEffects, GameContext::kEffects,
                    GameContext::kMessageWindow}) {
    gameContext->releaseFlags[index] = 0;
  }
}

void ModeDungeonStandIn::buildFloor() {
  World& world = gameContext->world;
  world.effects->clear();
  world.monsters->clear();
  world.floorItems->clear();
  world.fieldEffects->clear();
  const FloorPoint start = FloorGenerator(world).generate(floor);
  Character& heroine = *world.player;
  heroine.x = start.x;
  heroine.y = start.y;
  screen_.camera.setPosition(heroine.x, heroine.y);
  placeTarget(start);
  world.floorMap->drawList.updateDepths();
}

// Beside the start on the first side that is room, so the heroine meets it
// at once; a start with no room around it gets none.
void ModeDungeonStandIn::placeTarget(FloorPoint start) {
  World& world = gameContext->world;
  const FloorPoint sides[] = {{kTargetDistance, 0}, {-kTargetDistance, 0}, {0, kTargetDistance}, {0, -kTargetDistance}};
  for (const FloorPoint& side : sides) {
    const double x = start.x + side.x;
    const double y = start.y + side.y;
    if (world.floorMap->cellKindAtPixel(static_cast<int>(x), static_cast<int>(y)) != kRoomCell) continue;
    world.monsters->units.push_back(std::make_shared<PracticeTarget>(world, x, y));
    return;
  }
}

// A blow in front of the heroine at whatever stands there; what it earns is
// hers, and a fall is marked with rings around her.
void ModeDungeonStandIn::swing() {
  World& world = gameContext->world;
  Character& heroine = *world.player;
  const double x = heroine.x + kSwingReach * std::cos(heroine.facing);
  const double y = heroine.y - kSwingReach * std::sin(heroine.facing);
  int standing = 0;
  for (const auto& unit : world.monsters->units) standing += unit->isAlive() ? 1 : 0;
  const int gained = world.monsters->attackAll(0, &heroine, x, y, kSwingRadius, swing_);
  heroine.gainExp(gained, true);
  int left = 0;
  for (const auto& unit : world.monsters->units) left += unit->isAlive() ? 1 : 0;
  if (left < standing) {
    world.effects->spawn(heroine.x, heroine.y, EffectPool::kLevelUp);
    world.effects->spawn(heroine.x, heroine.y, EffectPool::kRing);
  }
}

void ModeDungeonStandIn::endFloor() { floorEnded_ = true; }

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
    if (gameContext->world.dungeon->isLastFloor(floor)) return ModeStackAction::Pop;
    ++floor;
    buildFloor();
    return ModeStackAction::FadeIn;
  }
  World& world = gameContext->world;
  world.effects->update(false);
  gameContext->messageWindow->update();
  for (const auto& unit : world.monsters->units) unit->update();
  turnCamera();
  walk();
  if (isTrigger(GameButton::Decide)) swing();
  if (isTrigger(GameButton::Menu) || floorEnded_) {
    floorEnded_ = false;
    nextFloorPending_ = true;
    return ModeStackAction::FadeOut;
  }
  return ModeStackAction::Continue;
}

// Both buttons may be held at once: the turns cancel out.
void ModeDungeonStandIn::turnCamera() {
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

// Up walks away from the viewer, right walks to the right of the screen.
void ModeDungeonStandIn::walk() {
  const double across = (isHeld(GameButton::Right) ? 1 : 0) - (isHeld(GameButton::Left) ? 1 : 0);
  const double ahead = (isHeld(GameButton::Up) ? 1 : 0) - (isHeld(GameButton::Down) ? 1 : 0);
  if (across == 0 && ahead == 0) return;
  const Camera& camera = screen_.camera;
  const double length = std::sqrt(across * across + ahead * ahead);
  const double dx = kWalkPerStep * (across * camera.cosYaw + ahead * camera.sinYaw) / length;
  const double dy = kWalkPerStep * (across * camera.sinYaw - ahead * camera.cosYaw) / length;
  Character& heroine = *gameContext->world.player;
  heroine.move(dx, dy);
  screen_.camera.setPosition(heroine.x, heroine.y);
}

void ModeDungeonStandIn::draw() {
  // Black over whatever lies below on the stack.
  fillScreenGrey(screen_, platform::BlendMode::None, 0);
  if (!isEntered()) return;
  World& world = gameContext->world;
  renderer_->draw(world, screen_);
  world.floorMap->drawList.draw(screen_);
  renderer_->drawMinimap(world);
  screen_.resetBright();
  gameContext->messageWindow->draw(screen_);

  SetBlendMode(platform::BlendMode::None, 255);
  char title[96];
  std::snprintf(title, sizeof title, "%s  %dF", gameContext->world.dungeon->name().c_str(), floor);
  const int font = FontCache::handle(kFontSize);
  DrawTextWithFont(8, 8, title, MakeScreenColor(255, 255, 255), font);
  DrawTextWithFont(8, 28, "矢印 移動   A/S 回転   Z 攻撃   C 次の階", MakeScreenColor(200, 200, 160), font);
}

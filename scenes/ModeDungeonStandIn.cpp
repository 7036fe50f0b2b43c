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
#include "world/Character.h"
#include "world/DungeonInfo.h"
#include "world/FieldEffectList.h"
#include "world/FloorItemTable.h"
#include "world/FloorMap.h"
#include "world/MonsterList.h"

namespace {

// Catalog slots.
constexpr int kShadowPicture = 53;
constexpr int kHeroineSheet = 56;

constexpr double kPi = std::numbers::pi;
// The dungeon view: turned a quarter right, looking down at 5π/16.
constexpr double kStartYaw = kPi / 4;
constexpr double kPitch = -5 * kPi / 16;
constexpr double kTurnPerStep = 0.02;
constexpr double kWalkPerStep = 4.0;

constexpr int kFontSize = 16;

template <class T>
void makeIfMissing(ContextSlot<T>& slot) {
  if (slot == nullptr) slot = ownInContext(std::make_unique<T>());
}

}  // namespace

// Stacked modes enter only when they become the top.
ModeDungeonStandIn::ModeDungeonStandIn(ScreenContext& screen) : screen_(screen) {}

ModeDungeonStandIn::~ModeDungeonStandIn() { leave(); }

void ModeDungeonStandIn::enter() {
  if (entered_) return;
  entered_ = true;
  const SaveRecord& record = SaveData::instance().record;
  floor = record.floor >= 1 ? record.floor : 1;

  if (gameContext->dungeon == nullptr) {
    gameContext->dungeon = ownInContext(std::make_unique<DungeonInfo>());
    gameContext->dungeon->id = record.location >= 1 && record.location <= 4 ? record.location : 1;
  }
  makeIfMissing(gameContext->floorMap);
  makeIfMissing(gameContext->monsters);
  makeIfMissing(gameContext->floorItems);
  makeIfMissing(gameContext->fieldEffects);
  // The heroine is a unit of the floor, so she comes after the floor map.
  if (gameContext->player == nullptr) gameContext->player = std::make_shared<Character>(0.0, 0.0);

  shadow_.load(resource(kShadowPicture));
  sharedUnitShadow = &shadow_;
  heroineSheet_ = std::make_unique<DX_DivTexture>(resource(kHeroineSheet), 44, 2, 22, 100, 100);
  gameContext->player->sprite = heroineSheet_.get();
  FontCache::acquire(kFontSize);

  screen_.camera.setAngles(kStartYaw, kPitch);
  buildFloor();
}

void ModeDungeonStandIn::leave() {
  if (!entered_) return;
  entered_ = false;
  if (gameContext != nullptr && gameContext->player != nullptr) gameContext->player->sprite = nullptr;
  heroineSheet_.reset();
  sharedUnitShadow = nullptr;
  shadow_.unload();
  FontCache::release(kFontSize);
}

void ModeDungeonStandIn::markNeededContext() {
  if (!entered_) return;
  for (int index : {GameContext::kDungeon, GameContext::kFloorMap, GameContext::kPlayer, GameContext::kMonsters,
                    GameContext::kFloorItems, GameContext::kFieldEffects}) {
    gameContext->releaseFlags[index] = 0;
  }
}

void ModeDungeonStandIn::buildFloor() {
  gameContext->monsters->clear();
  gameContext->floorItems->clear();
  gameContext->fieldEffects->clear();
  FloorMap& map = *gameContext->floorMap;
  map.floor = floor;
  const FloorPoint start = map.generate();
  Character& heroine = *gameContext->player;
  heroine.x = start.x;
  heroine.y = start.y;
  screen_.camera.setPosition(heroine.x, heroine.y);
  map.drawList.updateDepths();
}

int ModeDungeonStandIn::update() {
  if (nextFloorPending_) {
    nextFloorPending_ = false;
    if (gameContext->dungeon->isLastFloor(floor)) return ModeStackAction::Pop;
    ++floor;
    buildFloor();
    return ModeStackAction::FadeIn;
  }
  turnCamera();
  walk();
  if (isTrigger(GameButton::Decide)) {
    nextFloorPending_ = true;
    return ModeStackAction::FadeOut;
  }
  return ModeStackAction::Continue;
}

// Both buttons may be held at once: the turns cancel out.
void ModeDungeonStandIn::turnCamera() {
  Camera& camera = screen_.camera;
  DrawList& units = gameContext->floorMap->drawList;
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
  Character& heroine = *gameContext->player;
  const double oldX = heroine.x;
  const double oldY = heroine.y;
  heroine.vx = dx;
  heroine.vy = dy;
  heroine.facing = -std::atan2(dy, dx);
  heroine.x += dx;
  heroine.y += dy;
  gameContext->floorMap->moveUnit(heroine, oldX, oldY);
  screen_.camera.setPosition(heroine.x, heroine.y);
}

void ModeDungeonStandIn::draw() {
  SetBlendMode(platform::BlendMode::None, 255);
  DrawRectangleShape(0, 0, screen_.width, screen_.height, MakeScreenColor(0, 0, 0), 1);
  if (!entered_) return;
  FloorMap& map = *gameContext->floorMap;
  map.draw(screen_);
  map.drawList.draw(screen_);
  map.drawMinimap();
  screen_.resetBright();

  SetBlendMode(platform::BlendMode::None, 255);
  char title[96];
  std::snprintf(title, sizeof title, "%s  %dF", gameContext->dungeon->name().c_str(), floor);
  const int font = FontCache::handle(kFontSize);
  DrawTextWithFont(8, 8, title, MakeScreenColor(255, 255, 255), font);
  DrawTextWithFont(8, 28, "矢印 移動   A/S 回転   Z 次の階", MakeScreenColor(200, 200, 160), font);
}

#include "world/monsters/Monster.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <span>

#include "platform/Platform.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/effects/EffectPool.h"
#include "world/heroine/Character.h"
#include "world/monsters/Armor.h"
#include "world/monsters/Kemo.h"
#include "world/monsters/Nyoraim.h"
#include "world/monsters/Onibi.h"
#include "world/monsters/Qudo.h"
#include "world/monsters/Scorpion.h"
#include "world/monsters/Sylph.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kTile = FloorMap::kTilePixels;

// The player is noticed within this distance (squared: 128 pixels) wherever
// the two stand.
constexpr double kNoticeDistanceSquared = 16384;
// While chasing, the monster turns toward the player on every 16th step and
// walks straight on in between.
constexpr int kTurnPeriod = 16;
// Frames a monster walks toward a chosen room exit before it decides anew.
constexpr int kExitLegFrames = 480;
// A random direction is one of this many.
constexpr int kRandomDirections = 256;

// The melee blow: the kinds' own melee bits, a 16-frame stun and the slash.
constexpr int kMeleeFlags = 0x10002;
constexpr int kMeleeStunFrames = 16;
// Every kind of the spawner but the knight reaches this far.
constexpr int kMeleeReach = 30;
constexpr int kArmorReach = 60;

// The four tile steps, tried cyclically from the entry the facing picks.
constexpr int kTileSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

int tileOf(double position) { return static_cast<int>(position / kTile); }

int firstStepIndex(double facing) {
  if (facing < -3 * kPi / 4) return 1;
  if (facing < -kPi / 4) return 0;
  if (facing < kPi / 4) return 2;
  if (facing < 3 * kPi / 4) return 3;
  return 1;
}

}  // namespace

Monster::Monster(World& home, int monsterGrade, int meleeReach, double startX, double startY, int floorLevel)
    : BattleUnit(home, startX, startY, kBodyRadius), grade(monsterGrade), reach(meleeReach) {
  level = floorLevel >= 0 ? floorLevel : home.floorMap->floor;
  wanderMode = 0;
  wanderTimer = 0;
  hurtTimer = 0;
  hitFrame = 1;
}

Monster::~Monster() {
  attackSound.unload();
  sheet.unload();
}

void Monster::draw(ScreenContext& context) {
  if (!sheet.loaded && sheetEntry != nullptr) {
    sheet.loadGrid(*sheetEntry);
    // The steps so far could not pick a cell of a sheet not yet loaded.
    if (!animation.empty()) sheet.setChip(0, animation[animIndex].cell);
  }
  BattleUnit::draw(context);
}

int Monster::update() {
  if (!isAlive()) return 0;
  return BattleUnit::update();
}

bool Monster::isAlive() const { return hp > 0 || hurtTimer != 0; }

void Monster::init() { setState(kIdle); }

// ---- Idle: noticing, chasing, wandering ----

int Monster::updateIdle() {
  if (statusTimers[kStatusLethargy] != 0) return 0;
  if (cooldown != 0) --cooldown;

  // Without a player (a floor being built, a tool) there is no one to
  // notice or strike, and the monster wanders.
  const Character* player = world.player.get();
  if (player != nullptr) {
    const double px = player->x;
    const double py = player->y;
    if (decideAttack(px, py) != 0) {
      ++noticeTimer;
      return 0;
    }
    const FloorMap& map = *world.floorMap;
    const double dx = px - x;
    const double dy = py - y;
    const int mx = static_cast<int>(x);
    const int my = static_cast<int>(y);
    const bool sameRoom = map.cellKindAtPixel(mx, my) == kRoomCell &&
                          map.cellAtPixel(static_cast<int>(px), static_cast<int>(py)).roomMask ==
                              map.cellAtPixel(mx, my).roomMask;
    if (dx * dx + dy * dy < kNoticeDistanceSquared || sameRoom) {
      ++noticeTimer;
      if (noticeTimer % kTurnPeriod == 1) {
        movePolar(spd, std::atan2(dy, dx));
      } else {
        move(vx, vy);
      }
      return 0;
    }
  }

  noticeTimer = 0;
  if (wanderTimer != 0) return walkLeg();
  const FloorMap& map = *world.floorMap;
  const int mx = static_cast<int>(x);
  const int my = static_cast<int>(y);
  if (map.cellKindAtPixel(mx, my) == kRoomCell && wanderMode >= 0) {
    const int mask = map.cellAtPixel(mx, my).roomMask;
    wanderMode = mask > 0 ? std::countr_zero(static_cast<unsigned>(mask)) : 0;
    const FloorRoom* room = map.room(wanderMode);
    if (room != nullptr && !room->exits.empty()) return chooseRoomExit(*room);
    // A room without exits (a one-room floor) has nowhere to walk to: the
    // monster sets off in a random direction, as a stuck one does.
    wanderMode = kStuck;
  }
  return searchWay();
}

int Monster::walkLeg() {
  if (tileOf(x) == wanderTargetX && tileOf(y) == wanderTargetY) {
    wanderMode = kAtExit;
    wanderTimer = 0;
  } else {
    --wanderTimer;
  }
  move(vx, vy);
  return 1;
}

int Monster::chooseRoomExit(const FloorRoom& room) {
  const int exitCount = static_cast<int>(room.exits.size());
  const FloorJunction& door = world.floorMap->junction(room.exits[GetRandomUpTo(exitCount - 1)]);
  wanderTargetX = door.x;
  wanderTargetY = door.y;
  const double cx = door.x * kTile + kTile / 2;
  const double cy = door.y * kTile + kTile / 2;
  movePolar(spd, std::atan2(cy - y, cx - x));
  wanderTimer = kExitLegFrames;
  return 1;
}

int Monster::searchWay() {
  const FloorMap& map = *world.floorMap;
  const int d = firstStepIndex(facing);
  const double x0 = x;
  const double y0 = y;
  const int tx = tileOf(x);
  const int ty = tileOf(y);
  wanderTargetX = -1;

  // The first of the four steps, in the facing's order, onto a tile the
  // mode accepts; false when there is none.
  auto stepOnto = [&](auto accepts) {
    for (int i = 0; i < 4; ++i) {
      const int* step = kTileSteps[(d + i) % 4];
      if (!accepts(map.cellKindAt(tx + step[0], ty + step[1]))) continue;
      move(step[0] * spd, step[1] * spd);
      return true;
    }
    return false;
  };
  const bool onRoom = map.cellKindAt(tx, ty) == kRoomCell;

  if (wanderMode == kAtExit) {
    if (stepOnto([](int kind) { return kind == kCorridorCell; })) {
      if (onRoom) {
        wanderTimer = static_cast<int>(kTile / spd);
      } else {
        wanderMode = kInCorridor;
      }
    }
  } else if (wanderMode == kInCorridor) {
    if (stepOnto([](int kind) { return kind != kEmptyCell; })) {
      if (onRoom) {
        wanderMode = 0;
      } else {
        const int k = GetRandomUpTo(1);
        wanderTimer = static_cast<int>(kTile * (k + 1) / spd);
      }
    }
  } else {
    movePolar(spd, GetRandomUpTo(kRandomDirections) * 2 * kPi / kRandomDirections);
    wanderMode = kInCorridor;
  }

  const double ex = x - x0;
  const double ey = y - y0;
  if (ex * ex + ey * ey < 1) wanderMode = kStuck;
  return 1;
}

// ---- Attacking ----

int Monster::decideAttack(double px, double py) {
  const double dx = px - x;
  const double dy = py - y;
  const double within = 2.0 * (reach - 2);
  if (dx * dx + dy * dy < within * within && cooldown == 0) {
    setState(kAttack);
    return 1;
  }
  return 0;
}

int Monster::updateAttack() {
  const int f = stateFrame;
  Character* player = world.player.get();
  if (f == hitFrame) {
    // The blow is a circle of the reach's radius, one reach ahead.
    const double cx = x + reach * std::cos(facing);
    const double cy = y - reach * std::sin(facing);
    if (player != nullptr && player->receiveAttackInRange(cx, cy, reach, attackList) != 0) {
      attackSound.play(platform::PlayKind::Once);
    }
    cooldown = cooldownReload;
  }
  return followThrough();
}

int Monster::followThrough() {
  if (stateFrame % kTurnPeriod == 1 && world.player != nullptr) {
    // A tiny step only to face the player.
    const double a = directionToPlayer();
    move(0.01 * std::cos(a), 0.01 * std::sin(a));
  } else {
    move(vx, vy);
  }
  const int end = animation.empty() ? 0 : animation.back().endTime;
  if (stateFrame >= end) {
    setState(kIdle);
    return 1;
  }
  ++noticeTimer;
  return 0;
}

double Monster::directionToPlayer() const {
  const Character* player = world.player.get();
  return player != nullptr ? std::atan2(player->y - y, player->x - x) : 0.0;
}

void Monster::fillMeleeEntry(AttackData& entry) const {
  entry.value = attackPower();
  entry.accuracy = hitRate();
  entry.flags = kMeleeFlags;
  entry.frames = kMeleeStunFrames;
  entry.effectKind = EffectPool::kSlash;
}

void Monster::buildMeleeAttack() {
  auto* entry = new AttackData;
  fillMeleeEntry(*entry);
  attackList->assign(entry, 1, AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsOne);
}

// ---- Hurt and dying ----

int Monster::updateHurt() {
  // A corpse blinks in steps of two frames.
  if (hp > 0) {
    sprite = &sheet;
  } else {
    sprite = (hurtTimer / 2) % 2 == 0 ? &sheet : nullptr;
  }
  if (hurtTimer != 0) {
    --hurtTimer;
    return 0;
  }
  if (hp <= 0) {
    shadowShown = false;
    sprite = nullptr;
  }
  setState(kIdle);
  return 0;
}

// ---- What the kinds share in init ----

void Monster::takeAssets(AssetId sheetId, AssetId soundId) {
  sheetEntry = &resource(sheetId);
  attackSound.load(resource(soundId));
  sprite = &sheet;
}

void Monster::resetCounters() {
  hurtTimer = 0;
  cooldown = 0;
  noticeTimer = 0;
}

void Monster::takeFirstStep() {
  // dy is drawn before dx.
  const double dy = (GetRandomUpTo(16) - 8) * 0.25;
  const double dx = (GetRandomUpTo(16) - 8) * 0.25;
  move(dx, dy);
}

void Monster::wakeOrSleepByFloor() {
  const int floor = world.floorMap->floor;
  bool awake = false;
  if (floor <= 1) {
    awake = GetRandomUpTo(5) == 0;
  } else if (floor <= 4) {
    awake = GetRandomUpTo(1) != 0;
  } else {
    awake = GetRandomUpTo(5) != 0;
  }
  setState(awake ? kIdle : kAsleep);
}

int Monster::enterPose() {
  setAnimation(1, 0, 16, 0);
  return 0;
}

// ---- The spawner ----

std::shared_ptr<Monster> spawnRandomMonster(World& world, int level, double x, double y) {
  if (world.dungeon == nullptr) return nullptr;
  const std::span<const int> pool = world.dungeon->monsterPool(world.floorMap->floor);
  // An unknown dungeon has no pool: nothing to draw from, so no draw.
  if (pool.empty()) return nullptr;
  const int grade = pool[GetRandomUpTo(static_cast<int>(pool.size()) - 1)];

  // The pools hold no grade outside 0-19; such a grade makes no monster.
  if (grade < 0 || grade >= Monster::kGrades) return nullptr;
  std::shared_ptr<Monster> monster;
  if (grade <= 5) {
    monster = std::make_shared<Kemo>(world, grade, kMeleeReach, x, y, level);
  } else if (grade <= 7) {
    monster = std::make_shared<Sylph>(world, grade, kMeleeReach, x, y, level);
  } else if (grade <= 11) {
    monster = std::make_shared<Scorpion>(world, grade, kMeleeReach, x, y, level);
  } else if (grade <= 13) {
    monster = std::make_shared<Nyoraim>(world, grade, kMeleeReach, x, y, level);
  } else if (grade <= 17) {
    monster = std::make_shared<Onibi>(world, grade, kMeleeReach, x, y, level);
  } else if (grade == 18) {
    monster = std::make_shared<Qudo>(world, grade, kMeleeReach, x, y, level);
  } else {
    monster = std::make_shared<Armor>(world, grade, kArmorReach, x, y, level);
  }
  monster->init();
  return monster;
}

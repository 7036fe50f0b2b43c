/*
 * Shared monster steps, written as free functions that read and move a Monster's public fields.
 * Spawning uses a pose, a random or boss first step and a wake choice by floor. Drawing loads the
 * sheet at its first use. Attacks end through followThroughAttack, and bosses die through
 * updateBossHurt. The monster's state changes by setState only.
 */
#include "world/MonsterKindSteps.h"

#include <cmath>
#include <numbers>

#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"
#include "world/Character.h"
#include "world/FloorMap.h"
#include "world/IWorldHost.h"
#include "world/World.h"

namespace kindsteps {

int pose(Monster& monster) {
  // The arguments are passed as they stand.
  monster.setAnimation(1, 0, 16, 0);
  return 0;
}

void takeFirstStep(Monster& monster) {
  // A draw of 0 to 16 less 8, in quarters: a draw of 12 gives 1 pixel, a draw of 0 gives -2.
  const double dy = (GetRandomUpTo(16) - 8) * 0.25;
  const double dx = (GetRandomUpTo(16) - 8) * 0.25;
  monster.move(dx, dy);
}

void wakeOrSleep(Monster& monster) {
  // Reads floorMap without a null check, so the world must have a floor map.
  const int floor = monster.world.floorMap->floor;
  bool awake = false;
  // Floor 0 and below wake as rarely as the first floor.
  if (floor <= 1) {
    // GetRandomUpTo(5) yields one of six values, so only a draw of 0 wakes the monster.
    awake = GetRandomUpTo(5) == 0;
  } else if (floor <= 4) {
    awake = GetRandomUpTo(1) != 0;
  } else {
    awake = GetRandomUpTo(5) != 0;
  }
  monster.setState(awake ? Monster::kIdle : Monster::kAsleep);
}

void takeBossStep(Monster& monster) {
  // About 2.09 pixels along spd read in radians.
  constexpr double kStep = 2 * std::numbers::pi / 3;
  monster.move(kStep * std::cos(monster.spd), kStep * std::sin(monster.spd));
}

void loadSheetOnce(Monster& monster, const ResourceEntry& entry) {
  // The loaded flag makes later calls cost nothing and leaves the current chip alone.
  if (monster.sheet.loaded) return;
  monster.sheet.loadGrid(entry);
  // The animation has been choosing cells on a sheet that refused them.
  if (!monster.animation.empty()) monster.sheet.setChip(0, monster.animation[monster.animIndex].cell);
}

double directionToPlayer(const Monster& monster) {
  const Character* player = monster.world.player.get();
  if (player == nullptr) return 0;
  // The angle points from the monster to the player, in radians; a player straight below gives
  // pi/2.
  return std::atan2(player->y - monster.y, player->x - monster.x);
}

int followThroughAttack(Monster& monster) {
  if (monster.stateFrame % 16 == 1) {
    const double a = directionToPlayer(monster);
    // A 0.01-pixel nudge toward the player sets the facing without moving the monster.
    monster.move(0.01 * std::cos(a), 0.01 * std::sin(a));
  } else {
    // Reuses vx and vy from the last step, so the monster keeps drifting.
    monster.move(monster.vx, monster.vy);
  }
  // With no animation the attack never returns to idle through this path.
  if (!monster.animation.empty() && monster.stateFrame >= monster.animation.back().endTime) {
    monster.setState(Monster::kIdle);
    return 1;
  }
  // Notice grows only on frames that stay in the attack.
  ++monster.noticeTimer;
  return 0;
}

int updateBossHurt(Monster& boss) {
  const bool alive = boss.hp > 0;
  // With hurtTimer at 4, 4/2 is 2, which is even, so the boss is shown; at 3 it is hidden.
  if (alive || (boss.hurtTimer / 2) % 2 == 0) {
    boss.sprite = &boss.sheet;
  } else {
    boss.sprite = nullptr;
  }
  if (boss.hurtTimer != 0) {
    --boss.hurtTimer;
    if (boss.hurtTimer == 0 && !alive) {
      boss.shadowShown = false;
      boss.sprite = nullptr;
      // Without a host the boss vanishes but the floor goes on.
      if (boss.world.host != nullptr) boss.world.host->endFloor();
    }
    return 0;
  }
  // A dead boss with its timer at 0 stays in the hurt state.
  if (alive) boss.setState(Monster::kIdle);
  return 0;
}

}  // namespace kindsteps

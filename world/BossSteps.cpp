/*
 * The boss steps from Boss.cpp, written as free functions over a Monster for kinds that are not
 * Boss. takeBossStep moves by about 2.09 pixels along spd taken as an angle. updateBossHurt makes
 * a dead boss blink, then hides it with its shadow and calls endFloor once.
 */
#include "world/BossSteps.h"

#include <cmath>
#include <numbers>

#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"
#include "world/Character.h"
#include "world/FloorMap.h"
#include "world/IWorldHost.h"
#include "world/World.h"

namespace bosssteps {

void takeBossStep(Monster& monster) {
  constexpr double kStep = 2 * std::numbers::pi / 3;
  monster.move(kStep * std::cos(monster.spd), kStep * std::sin(monster.spd));
}

int updateBossHurt(Monster& boss) {
  const bool alive = boss.hp > 0;
  // With hurtTimer at 5, 5/2 is 2, which is even, so the boss shows; 3/2 and 2/2 are odd, so it
  // hides.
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
      // A world without a host only hides the boss and goes on to the next floor.
      if (boss.world.host != nullptr) boss.world.host->endFloor();
    }
    return 0;
  }
  // Reached only once the timer is already 0. A dead boss stays in this step with no sprite.
  if (alive) boss.setState(Monster::kIdle);
  return 0;
}

}  // namespace bosssteps

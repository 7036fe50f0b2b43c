/*
 * Boss adds state 5 to the unit state machine: setState and updateState route it to the subclass's
 * enterSpecial and updateSpecial. updateHurt makes a boss's death end the floor after a blink.
 * finishInit sets the state and builds the melee list, so it comes after a subclass has set its
 * numbers.
 */
#include "world/monsters/Boss.h"

#include <cmath>
#include <numbers>

#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"

namespace {

// Past the notice sign's frames (1 to 59).
constexpr int kNoticeNeverShown = 999;
// Fixed damage; the 0x10 bit tags a monster's attack.
constexpr int kSpecialBlowFlags = 0x210;

}  // namespace

int Boss::setState(int s) {
  // A state BattleUnit accepts is handled there; only a refusal (-1) reaches the special or the
  // raw assignment.
  if (BattleUnit::setState(s) != -1) return 0;
  if (s == kSpecial) enterSpecial();
  state = s;
  stateFrame = 0;
  return 0;
}

int Boss::updateState() {
  if (state == kSpecial) return updateSpecial();
  return BattleUnit::updateState();
}

int Boss::updateHurt() {
  const bool alive = hp > 0;
  // A dead boss blinks every two frames: hurtTimer 5 and 4 give 2, shown, while 3 and 2 give 1,
  // hidden.
  sprite = alive || (hurtTimer / 2) % 2 == 0 ? &sheet : nullptr;
  if (hurtTimer != 0) {
    --hurtTimer;
    if (hurtTimer == 0 && !alive) {
      shadowShown = false;
      sprite = nullptr;
      // This runs only on the frame the timer reaches 0, so the floor ends once.
      if (world.host != nullptr) world.host->endFloor();
    }
    return 0;
  }
  // A dead boss stays in hurt with the timer at 0, doing nothing more.
  if (alive) setState(kIdle);
  return 0;
}

void Boss::finishInit(int bossHitFrame) {
  resetCounters();
  noticeTimer = kNoticeNeverShown;
  constexpr double kStep = 2 * std::numbers::pi / 3;
  // spd has just been set by the subclass's init, and it is read here as an angle.
  move(kStep * std::cos(spd), kStep * std::sin(spd));
  setState(kIdle);
  hitFrame = bossHitFrame;
  buildMeleeAttack();
}

std::shared_ptr<AttackDataList> Boss::fixedBlow(double value) {
  auto list = std::make_shared<AttackDataList>();
  list->assign(new AttackData{value, 1.0, kSpecialBlowFlags, 30, EffectPool::kSlash}, 1,
               AttackDataList::kStopAtFirstMiss, AttackDataList::kOwnsOne);
  return list;
}

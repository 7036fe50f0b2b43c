// What the two bosses share and no other monster has: their first step, their
// state machine with the special state 5, and the dying blink that ends the
// floor.
#pragma once

#include "world/Monster.h"

namespace bosssteps {

// A boss's first step: 2 pi / 3 along its own speed taken as an angle.
void takeBossStep(Monster& monster);

// A boss's hurt step: a living boss shows and goes back to idle when its
// stun has passed; a dead one blinks and, when the blink ends, vanishes with
// its shadow and ends the floor through the host.
int updateBossHurt(Monster& boss);

// States 0 to 3 as every unit enters them; state 5 enters the boss's
// special, and any other state is taken as it is.
template <class Boss>
int setBossState(Boss& boss, int s) {
  if (boss.BattleUnit::setState(s) != -1) return 0;
  if (s == Monster::kSpecial) boss.enterSpecial();
  boss.state = s;
  boss.stateFrame = 0;
  return 0;
}

// The boss's step of its current state, the special one included.
template <class Boss>
int updateBossState(Boss& boss) {
  if (boss.state == Monster::kSpecial) return boss.updateSpecial();
  return boss.BattleUnit::updateState();
}

}  // namespace bosssteps

// Steps that several monster kinds share but that are no part of every
// monster: the one-cell pose, the first random step and the choice between
// awake and asleep, the sheet loaded at the first draw, the follow-through
// of an attack, and the bosses' state machine with its special state 5 and
// the dying blink that ends the floor.
#pragma once

#include "world/Monster.h"

struct ResourceEntry;

namespace kindsteps {

// The one-cell animation a kind shows in the states it has no cells for;
// accepts the state.
int pose(Monster& monster);

// An ordinary kind's first step: a random step of up to two pixels each way
// in quarters (the y part drawn first).
void takeFirstStep(Monster& monster);
// An ordinary kind wakes or sleeps by the world's current floor: awake with
// one chance in six on the first floor, one in two on floors 2 to 4, five in
// six deeper.
void wakeOrSleep(Monster& monster);
// A boss's first step: 2 pi / 3 along its own speed taken as an angle.
void takeBossStep(Monster& monster);

// Loads the monster's sheet (cut by the entry's grid) unless it is loaded,
// and shows the current animation cell on it. Floors are made and stepped
// without pictures; only a monster that is drawn needs its sheet.
void loadSheetOnce(Monster& monster, const ResourceEntry& entry);

// The direction from the monster to the player, as atan2 of the way there;
// 0 while there is no player.
double directionToPlayer(const Monster& monster);

// What follows the blow in an attack state: facing the player on state frames
// 1, 17, 33 ... and creeping on with the last step otherwise; back to idle
// (answering 1) once the animation's last frame has passed, else 0 with one
// more frame of notice.
int followThroughAttack(Monster& monster);

// ---- The bosses ----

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

}  // namespace kindsteps

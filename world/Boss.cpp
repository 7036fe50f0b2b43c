/*
 * Boss handling on top of the base battle unit. State 5 is added to the states the base takes, a
 * hurt step blinks a dead boss out and ends the floor, and a first step moves along speed read as
 * an angle.
 */
#include "world/Boss.h"

#include <cmath>
#include <numbers>

#include "world/IWorldHost.h"
#include "world/World.h"

int Boss::setState(int s) {
  // Any answer but -1 means the base unit took the state itself, so the special hook is not
  // entered.
  if (BattleUnit::setState(s) != -1) return 0;
  if (s == kSpecial) enterSpecial();
  // State and frame counter are set only here, after enterSpecial, so the special entry still sees
  // the previous state.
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
  // A dead boss is drawn in pairs of frames: hurtTimer 3 and 2 hide it (1 is odd), while 1 and 0
  // show it.
  sprite = alive || (hurtTimer / 2) % 2 == 0 ? &sheet : nullptr;
  if (hurtTimer != 0) {
    --hurtTimer;
    if (hurtTimer == 0 && !alive) {
      shadowShown = false;
      sprite = nullptr;
      // The floor ends only on the frame the timer reaches 0.
      if (world.host != nullptr) world.host->endFloor();
    }
    return 0;
  }
  if (alive) setState(kIdle);
  return 0;
}

void Boss::takeBossStep() {
  // About 2.09 pixels, taking spd as a direction in radians.
  constexpr double kStep = 2 * std::numbers::pi / 3;
  move(kStep * std::cos(spd), kStep * std::sin(spd));
}

// What the two bosses share and no other monster has: a first step along
// their own speed taken as an angle, a special state (5) of their own beside
// the four every unit has, and a dying blink whose end ends the floor.
#pragma once

#include <memory>

#include "world/monsters/Monster.h"
#include "world/units/AttackDataList.h"

class Boss : public Monster {
 public:
  using Monster::Monster;

  // States 0 to 3 as every unit enters them; state 5 enters the special,
  // and any other state is taken as it is.
  int setState(int s) override;
  // The current state's step, the special one included.
  int updateState() override;
  // A living boss shows and goes back to idle when its stun has passed; a
  // dead one blinks and, when the blink ends, vanishes with its shadow and
  // ends the floor through the host.
  int updateHurt() override;

  virtual int enterSpecial() = 0;
  virtual int updateSpecial() = 0;

 protected:
  // The end of every boss's setting up, after its numbers: the counters
  // cleared (the notice past its sign's frames, so that "!" never shows over
  // a boss), the first step along its own speed taken as an angle (2π/3
  // long), awake, the hit frame, and its melee list.
  void finishInit(int bossHitFrame);
  // A special attack's list of one entry: fixed damage that always lands
  // and stuns for 30 frames.
  static std::shared_ptr<AttackDataList> fixedBlow(double value);
};

// A map effect that carries an attack list and applies it once, on its hit
// frame, to the player and the monsters within its radius; the attacker (if
// any) gains what the attack earned. The kinds set their own lifetime,
// picture and sound. Holding the list and the attacker by shared pointer
// keeps both alive until the effect is gone, even if the attacker dies
// meanwhile.
#pragma once

#include <memory>

#include "frame/DX_Se.h"
#include "world/effects/Effect.h"

class AttackDataList;
class BattleUnit;

class AttackEffect : public UnitEffect {
 public:
  // Pausable, lifetime 1 and height 0 until the kind sets its own; the
  // attacker may be empty (a trap).
  AttackEffect(World& home, int hitAt, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
               std::shared_ptr<AttackDataList> attack);

  // Plays the sound on frame 1 and attacks on the hit frame: the player
  // (unless she made the attack) and every monster in reach but the
  // attacker. An effect whose hit frame is 0, or after its lifetime, never
  // attacks.
  bool update() override;

  std::shared_ptr<AttackDataList> list;
  std::shared_ptr<BattleUnit> attacker;
  // Reach of the attack around the effect's position, in pixels.
  double radius = 0;
  int hitFrame = 0;
  // Owned; unloaded unless the kind loads it.
  DX_Se sound;
};

/*
 * Counts the effect's frames in update: frame 1 plays the sound, the hit frame strikes once, and
 * the frame equal to lifetime ends the effect; the kinds' constructors overwrite the lifetime and
 * height set here.
 */
#include "world/effects/AttackEffect.h"

#include <utility>

#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/monsters/MonsterList.h"
#include "world/units/BattleUnit.h"

AttackEffect::AttackEffect(World& home, int hitAt, double atX, double atY, double reach,
                           std::shared_ptr<BattleUnit> by, std::shared_ptr<AttackDataList> attack)
    : UnitEffect(home, atX, atY, true),
      list(std::move(attack)),
      attacker(std::move(by)),
      radius(reach),
      hitFrame(hitAt) {
  lifetime = 1;
  height = 0;
}

bool AttackEffect::update() {
  ++frame;
  if (frame == 1) sound.play(platform::PlayKind::Once);
  if (frame == hitFrame) {
    int earned = 0;
    const bool byPlayer = attacker != nullptr && attacker->isPlayer();
    // The player's result and the monsters' total add up, so the attacker gains experience from
    // both.
    if (!byPlayer && world.player != nullptr) earned = world.player->receiveAttackInRange(x, y, radius, list);
    if (world.monsters != nullptr) earned += world.monsters->attackAll(0, attacker.get(), x, y, radius, list);
    if (attacker != nullptr) attacker->gainExp(earned, true);
  }
  return frame == lifetime;
}

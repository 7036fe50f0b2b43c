/*
 * Monster members: construction with grade, reach and floor level, an aliveness test and idle on
 * init.
 */
#include "world/Monster.h"

// Stand-in bodies; each is written with its behaviour.
Monster::Monster(World& home, int monsterGrade, int meleeReach, double startX, double startY, int floorLevel)
    : BattleUnit(home, startX, startY, kBodyRadius), grade(monsterGrade), reach(meleeReach) {
  // The floor level given at spawn becomes the battle level.
  level = floorLevel;
}
Monster::~Monster() = default;
int Monster::update() { return 0; }
// A monster with no hp stays alive until its hurt timer runs out, which keeps it in play through
// its dying blink.
bool Monster::isAlive() const { return hp > 0 || hurtTimer != 0; }
int Monster::updateIdle() { return 0; }
int Monster::updateAttack() { return 0; }
int Monster::updateHurt() { return 0; }
// Init only puts the monster in idle.
void Monster::init() { setState(kIdle); }
int Monster::decideAttack(double, double) { return 0; }
void Monster::buildMeleeAttack() {}
void Monster::fillMeleeEntry(AttackData&) const {}
// Always null, so callers must handle no monster.
std::shared_ptr<Monster> spawnRandomMonster(World&, int, double, double) { return nullptr; }

/*
 * Member bodies for the heroine. The stat readers answer her raw battle fields, and experience,
 * drawing and setState pass through to the base unit. The hooks for states, actions, aiming,
 * reading and the HUD answer fixed values or do nothing.
 */
#include "world/Character.h"

#include "frame/SaveData.h"

// Stand-in bodies; each is written with its behaviour.
Character::Character(World& home, SaveRecord& record, double startX, double startY)
    : BattleUnit(home, startX, startY, kBodyRadius), bag(*this), record_(record) {}

// Defined here so members that hold incomplete types can be destroyed where those types are known.
Character::~Character() = default;

// A new game, loading, saving and resetting leave her fields as they are.
void Character::initNewGame() {}
void Character::loadFromRecord() {}
void Character::saveToRecord() {}
void Character::resetState() {}
// Both attack readers answer atk unchanged, so equipment adds nothing to either.
double Character::attackPower() const { return atk; }
double Character::baseAttack() const { return atk; }
double Character::defence() const { return def; }
double Character::speed() const { return spd; }
double Character::hitRate() const { return hit; }
// The report flag is passed on untouched.
void Character::gainExp(int amount, bool report) { BattleUnit::gainExp(amount, report); }
// Tp does not change, whatever the amount.
void Character::changeTp(double /*amount*/, bool /*report*/) {}
void Character::levelUp() {}
// The base unit decides every state, so the action states are never entered through here.
int Character::setState(int s) { return BattleUnit::setState(s); }
// The ordinary state hooks all answer 1, while the throw, cast and equip hooks further down answer
// 0.
int Character::enterIdle() { return 1; }
int Character::enterAttack() { return 1; }
int Character::enterHurt() { return 1; }
int Character::enterAsleep() { return 1; }
// Answers 0 without dispatching to any update hook above.
int Character::updateState() { return 0; }
int Character::updateIdle() { return 1; }
int Character::updateAttack() { return 1; }
int Character::updateHurt() { return 1; }
int Character::enterThrow() { return 0; }
int Character::enterCast() { return 0; }
int Character::enterEquipWeapon() { return 0; }
int Character::enterEquipShield() { return 0; }
int Character::updateThrow() { return 0; }
int Character::updateCast() { return 0; }
int Character::updateEquipWeapon() { return 0; }
int Character::updateEquipShield() { return 0; }
int Character::setStandPose() { return 1; }
void Character::startAiming(int, double, double, double, int) {}
void Character::updateAiming() {}
void Character::startReading(int) {}
// Only the base body is drawn, and drawHud draws nothing.
void Character::draw(ScreenContext& context) { BattleUnit::draw(context); }
void Character::drawHud(ScreenContext&) {}
void Character::breakReading() {}
// No magic circle is ever live, so callers always get null.
MasicCircle* Character::liveMagicCircle() const { return nullptr; }
void Character::setScreenGray(int) const {}
// Messages are dropped here, unlike CharacterBag's, which go to the host.
void Character::writeMessage(const std::string&) const {}

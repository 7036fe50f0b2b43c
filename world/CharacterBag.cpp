#include "world/CharacterBag.h"

#include "world/Character.h"

// Stand-in bodies; each is written with its behaviour.
CharacterBag::CharacterBag(Character& wearer) : wearer_(wearer) { weapon = &bareHands; }
CharacterBag::~CharacterBag() = default;
void CharacterBag::loadSounds() {}
void CharacterBag::releaseSounds() {}
ItemSauce* CharacterBag::getItem(int) const { return nullptr; }
int CharacterBag::addToBag(std::unique_ptr<ItemSauce>&, bool) { return -1; }
void CharacterBag::sortBag() {}
int CharacterBag::equippedSlotOf(int) const { return 0; }
void CharacterBag::toggleEquip(int, int) {}
std::unique_ptr<ItemSauce> CharacterBag::removeItem(int, bool) { return nullptr; }
void CharacterBag::useBagItem(int, int) {}
void CharacterBag::useFloorItem(int, int) {}
void CharacterBag::scanPickUp() {}
void CharacterBag::wearWeapon(int) {}
void CharacterBag::wearShield(int) {}
void CharacterBag::clear() {}
int CharacterBag::weaponIndex() const { return -1; }
int CharacterBag::shieldIndex() const { return -1; }
void CharacterBag::forgetNoticed(const Item*) {}
void CharacterBag::takeOff(EquipItem*) {}
void CharacterBag::putOn(EquipItem*) {}
void CharacterBag::writeMessage(const std::string&) const {}

/*
 * Keeps the heroine's bag and equipment. Index i of 0 or more names items[i]. A negative i names a
 * floor item she has noticed, with -1 for noticedItems[0], -2 for the next, and so on. The bag
 * owns its items, while the floor table owns noticed items. The weapon is never null because
 * bareHands stands in for it. takeOff and putOn let onUnequip and onEquip run only when the
 * equipped flag changes.
 */
#include "world/CharacterBag.h"

#include <cstddef>
#include <utility>

#include "frame/ResourceCatalog.h"
#include "world/Character.h"
#include "world/FloorItemTable.h"
#include "world/IWorldHost.h"
#include "world/Item.h"
#include "world/Shield.h"
#include "world/World.h"

namespace {

// Bag item i as the kind a slot takes; null when i names none, or an item
// of another kind.
template <class Kind>
Kind* bagItemAs(const ItemList& items, int i) {
  // The bounds check comes before the cast; dynamic_cast then gives null for an item of another
  // kind.
  if (i < 0 || static_cast<std::size_t>(i) >= items.size()) return nullptr;
  return dynamic_cast<Kind*>(items[static_cast<std::size_t>(i)].get());
}

}  // namespace

// Starting on bare hands keeps weapon non-null before anything is worn.
CharacterBag::CharacterBag(Character& wearer) : wearer_(wearer) { weapon = &bareHands; }

CharacterBag::~CharacterBag() = default;

void CharacterBag::loadSounds() {
  equipSound.load(resource(AssetId::MetalSound));
  pickUpSound.load(resource(AssetId::ItemGetSound));
}

void CharacterBag::releaseSounds() {
  equipSound.unload();
  pickUpSound.unload();
}

ItemSauce* CharacterBag::getItem(int i) const {
  if (i < 0) {
    // -1 gives noticed item 0, and -3 gives 2.
    const auto k = static_cast<std::size_t>(-1 - i);
    return k < noticedItems.size() ? noticedItems[k]->sauce.get() : nullptr;
  }
  return static_cast<std::size_t>(i) < items.size() ? items[static_cast<std::size_t>(i)].get() : nullptr;
}

int CharacterBag::addToBag(std::unique_ptr<ItemSauce>& item, bool withSound) {
  // When the bag is full the item is not moved, so the caller still owns it.
  if (items.size() >= kCapacity) return -1;
  items.push_back(std::move(item));
  if (withSound) pickUpSound.play(platform::PlayKind::Once);
  return 0;
}

// Stand-in bodies; each is written with its behaviour.
void CharacterBag::sortBag() {}
void CharacterBag::toggleEquip(int, int) {}
void CharacterBag::useBagItem(int, int) {}
void CharacterBag::useFloorItem(int, int) {}
void CharacterBag::scanPickUp() {}

int CharacterBag::equippedSlotOf(int i) const {
  const ItemSauce* item = getItem(i);
  // Floor items never count as worn; 0 means no slot.
  if (i < 0 || item == nullptr) return 0;
  if (item == weapon) return kWeaponSlot;
  if (item == shield) return kShieldSlot;
  return 0;
}

std::unique_ptr<ItemSauce> CharacterBag::removeItem(int i, bool deleteIt) {
  if (i >= 0) {
    if (static_cast<std::size_t>(i) >= items.size()) return nullptr;
    std::unique_ptr<ItemSauce> item = std::move(items[static_cast<std::size_t>(i)]);
    // Later items shift down one index.
    items.erase(items.begin() + i);
    // With deleteIt the item is destroyed and null returned; otherwise the caller receives
    // ownership.
    if (deleteIt) item.reset();
    return item;
  }
  const auto k = static_cast<std::size_t>(-1 - i);
  if (k >= noticedItems.size()) return nullptr;
  Item* floorItem = noticedItems[k];
  noticedItems.erase(noticedItems.begin() + static_cast<std::ptrdiff_t>(k));
  if (deleteIt && wearer_.world.floorItems != nullptr) wearer_.world.floorItems->remove(floorItem);
  // Floor items stay owned by the floor table, so this branch always answers null and deletes only
  // when a table exists.
  return nullptr;
}

void CharacterBag::wearWeapon(int i) {
  // An index out of range, or an item that is not a Sword, falls back to bare hands.
  EquipItem* next = bagItemAs<Sword>(items, i);
  if (next == nullptr) next = &bareHands;
  // Re-wearing the same item skips takeOff, and putOn then does nothing because it is already
  // equipped.
  if (weapon != next) takeOff(weapon);
  weapon = next;
  bareHandsEquipped = next == &bareHands;
  putOn(weapon);
}

void CharacterBag::wearShield(int i) {
  EquipItem* next = bagItemAs<Shield>(items, i);
  // Unlike the weapon, the shield may become null.
  if (shield != next) takeOff(shield);
  shield = next;
  putOn(shield);
}

void CharacterBag::clear() {
  // Taking off before resetting the pointers lets onUnequip run for the old gear.
  takeOff(weapon);
  takeOff(shield);
  weapon = &bareHands;
  // Bare hands are set but left unflagged until the next wearWeapon.
  bareHandsEquipped = false;
  shield = nullptr;
  noticedItems.clear();
  items.clear();
}

// Answers -1 when the weapon is not in the bag, as with bare hands.
int CharacterBag::weaponIndex() const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].get() == weapon) return static_cast<int>(i);
  }
  return -1;
}

int CharacterBag::shieldIndex() const {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].get() == shield) return static_cast<int>(i);
  }
  return -1;
}

// Null forgets every noticed item, while any other pointer removes each copy of it.
void CharacterBag::forgetNoticed(const Item* item) {
  if (item == nullptr) {
    noticedItems.clear();
    return;
  }
  std::erase(noticedItems, item);
}

void CharacterBag::takeOff(EquipItem* item) {
  if (item == nullptr || !item->equipped) return;
  item->onUnequip();
  item->equipped = false;
}

void CharacterBag::putOn(EquipItem* item) {
  if (item == nullptr || item->equipped) return;
  item->onEquip();
  item->equipped = true;
}

void CharacterBag::writeMessage(const std::string& line) const {
  // Without a host the line is dropped.
  if (wearer_.world.host != nullptr) wearer_.world.host->writeMessage(line);
}

/*
 * Keeps the heroine's bag, her worn weapon and shield, and the floor items she has noticed, and
 * carries out the item actions the menus choose. Every action takes one shared index: i >= 0 is
 * bag place i, and -1 - k is noticed item k; getItem and removeItem decode it. Equipping goes
 * through toggleEquip, or through wearWeapon and wearShield without lines, and each ends in
 * takeOff and putOn, whose equipped flag keeps each onEquip paired with one onUnequip. scanPickUp
 * moves floor items from the world's floor-item table into the bag until it is full, then trims
 * the noticed list to what lies underfoot.
 */
#include "world/heroine/CharacterBag.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "frame/ResourceCatalog.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/Shield.h"

namespace {

// Bag item i as the kind a slot takes; null when i names none, or an item
// of another kind.
template <class Kind>
Kind* bagItemAs(const ItemList& items, int i) {
  // A negative index, which names a noticed floor item, gives null here, so only bag items can be
  // worn.
  if (i < 0 || static_cast<std::size_t>(i) >= items.size()) return nullptr;
  // dynamic_cast yields null for an item of another kind, e.g. a Shield asked for as a Sword.
  return dynamic_cast<Kind*>(items[static_cast<std::size_t>(i)].get());
}

}  // namespace

// The weapon starts at the bare hands so it is never null, but they are not put on until
// wearWeapon or a take-off does it.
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
    // Decodes the shared index: i = -1 gives noticed item 0, i = -3 gives item 2; the floor item's
    // instance may itself be null.
    const auto k = static_cast<std::size_t>(-1 - i);
    return k < noticedItems.size() ? noticedItems[k]->sauce.get() : nullptr;
  }
  return static_cast<std::size_t>(i) < items.size() ? items[static_cast<std::size_t>(i)].get() : nullptr;
}

int CharacterBag::addToBag(std::unique_ptr<ItemSauce>& item, bool withSound) {
  // The early return leaves `item` untouched, so the caller still owns it.
  if (items.size() >= kCapacity) return -1;
  items.push_back(std::move(item));
  if (withSound) pickUpSound.play(platform::PlayKind::Once);
  return 0;
}

void CharacterBag::sortBag() { sortItems(items.begin(), items.end()); }

int CharacterBag::equippedSlotOf(int i) const {
  const ItemSauce* item = getItem(i);
  if (i < 0 || item == nullptr) return 0;
  if (item == weapon) return kWeaponSlot;
  if (item == shield) return kShieldSlot;
  return 0;
}

void CharacterBag::toggleEquip(int i, int slot) {
  EquipItem* item = nullptr;
  if (slot == kWeaponSlot) item = bagItemAs<Sword>(items, i);
  if (slot == kShieldSlot) item = bagItemAs<Shield>(items, i);
  if (item == nullptr) return;
  // A reference to the slot's own pointer, so assigning `worn` below changes weapon or shield
  // directly.
  EquipItem*& worn = slot == kWeaponSlot ? weapon : shield;
  // Already worn, so this is taking off: the weapon slot falls back to the bare hands, put on at
  // once; the shield slot is left empty.
  if (worn == item) {
    writeMessage(item->name() + "をはずした");
    takeOff(item);
    if (slot == kWeaponSlot) {
      weapon = &bareHands;
      bareHandsEquipped = true;
      putOn(&bareHands);
    } else {
      shield = nullptr;
    }
  } else {
    // The item worn before goes silently: only the new one is announced.
    takeOff(worn);
    if (slot == kWeaponSlot) bareHandsEquipped = false;
    worn = item;
    putOn(item);
    writeMessage(item->name() + "を装備した");
    wearer_.setState(slot == kWeaponSlot ? kCharacterEquipWeapon : kCharacterEquipShield);
  }
  equipSound.play(platform::PlayKind::Once);
}

std::unique_ptr<ItemSauce> CharacterBag::removeItem(int i, bool deleteIt) {
  if (i >= 0) {
    if (static_cast<std::size_t>(i) >= items.size()) return nullptr;
    // Ownership moves out before the erase; erasing shifts every later bag item down one place, so
    // indices past i change.
    std::unique_ptr<ItemSauce> item = std::move(items[static_cast<std::size_t>(i)]);
    items.erase(items.begin() + i);
    if (deleteIt) item.reset();
    return item;
  }
  const auto k = static_cast<std::size_t>(-1 - i);
  if (k >= noticedItems.size()) return nullptr;
  Item* floorItem = noticedItems[k];
  noticedItems.erase(noticedItems.begin() + static_cast<std::ptrdiff_t>(k));
  // The floor item always leaves the noticed list but leaves the floor only with deleteIt and a
  // table; null is returned either way.
  if (deleteIt && wearer_.world.floorItems != nullptr) wearer_.world.floorItems->remove(floorItem);
  return nullptr;
}

void CharacterBag::useBagItem(int i, int entry) {
  const ItemSauce* item = getItem(i);
  // Floor items go through useFloorItem; a negative or unknown index does nothing here.
  if (i < 0 || item == nullptr) return;
  switch (item->chooseAction(wearer_.world, entry)) {
    case CharacterAction::Consumed: removeItem(i, true); break;
    case CharacterAction::PutDown: putDown(i); break;
    case CharacterAction::PickUp: break;
    case CharacterAction::Throw:
      // Taken off first so a thrown weapon or shield is not still worn; aiming gets bag index i.
      takeOffIfWorn(i);
      wearer_.setState(kCharacterThrow);
      closeMenu();
      wearer_.startAiming(0, 0, 0, 0, i);
      break;
    case CharacterAction::EquipWeapon: toggleEquip(i, kWeaponSlot); break;
    case CharacterAction::EquipShield: toggleEquip(i, kShieldSlot); break;
    case CharacterAction::Read:
      closeMenu();
      wearer_.startReading(i);
      break;
  }
}

void CharacterBag::useFloorItem(int k, int entry) {
  // Here k is the place in the noticed list; the shared negative index is built below, e.g. k = 0
  // gives -1.
  if (k < 0 || static_cast<std::size_t>(k) >= noticedItems.size()) return;
  Item* floorItem = noticedItems[static_cast<std::size_t>(k)];
  if (floorItem->sauce == nullptr) return;
  const int index = -1 - k;
  switch (floorItem->sauce->chooseAction(wearer_.world, entry)) {
    case CharacterAction::Consumed: removeItem(index, true); break;
    case CharacterAction::PickUp: {
      // Checked before the table is touched, so a refused pick-up leaves the item noticed and on
      // the floor, and addToBag below cannot refuse, making items.back() the new item.
      if (items.size() >= kCapacity) {
        writeMessage("もぅ持てない");
        break;
      }
      FloorItemTable* table = wearer_.world.floorItems.get();
      if (table == nullptr) break;
      // Forgotten by the unit, before it is deleted, not by place k: the
      // table forgets what it lets go of as well.
      forgetNoticed(floorItem);
      std::unique_ptr<ItemSauce> instance = table->take(floorItem);
      // A null from the table adds nothing; the item has already left the noticed list.
      if (instance == nullptr) break;
      addToBag(instance, true);
      writeMessage(items.back()->name() + "を拾った");
      break;
    }
    case CharacterAction::Throw:
      wearer_.setState(kCharacterThrow);
      closeMenu();
      wearer_.startAiming(0, 0, 0, 0, index);
      break;
    case CharacterAction::Read:
      closeMenu();
      wearer_.startReading(index);
      break;
    case CharacterAction::PutDown:
    case CharacterAction::EquipWeapon:
    case CharacterAction::EquipShield: break;
  }
}

void CharacterBag::scanPickUp() {
  FloorItemTable* table = wearer_.world.floorItems.get();
  if (table == nullptr) return;
  // The table fills scanBuffer with resting items within twice the wearer's radius of her position
  // and returns how many; only that prefix is read.
  const int found = table->findResting(wearer_.x, wearer_.y, 2 * wearer_.radius, scanBuffer);
  const std::span<Item*> underFoot(scanBuffer.data(), static_cast<std::size_t>(found));
  for (Item*& item : underFoot) {
    // Already-noticed items are skipped, so a full-bag find is announced once, not at every idle
    // step.
    if (std::ranges::find(noticedItems, item) != noticedItems.end()) continue;
    if (items.size() >= kCapacity) {
      writeMessage(item->sauce->name() + "を見つけた。もぅ持てない");
      noticedItems.push_back(item);
      continue;
    }
    std::unique_ptr<ItemSauce> instance = table->take(item);
    // The unit is gone; its place in the buffer must not match anything.
    item = nullptr;
    if (instance == nullptr) continue;
    addToBag(instance, true);
    writeMessage(items.back()->name() + "を拾った");
  }
  // She keeps noticing exactly what this scan found (the items just noticed
  // among them); the rest is no longer under her feet. The found items are
  // the kept set: a fixed set of bits by place would not do, as items put
  // down between two scans can make the list longer than one scan finds.
  std::erase_if(noticedItems,
                [&](const Item* noticed) { return std::ranges::find(underFoot, noticed) == underFoot.end(); });
}

void CharacterBag::wearWeapon(int i) {
  EquipItem* next = bagItemAs<Sword>(items, i);
  if (next == nullptr) next = &bareHands;
  // The old weapon is taken off only when it changes; wearing the same item again runs neither
  // hook, since putOn skips an item already on.
  if (weapon != next) takeOff(weapon);
  weapon = next;
  bareHandsEquipped = next == &bareHands;
  putOn(weapon);
}

void CharacterBag::wearShield(int i) {
  EquipItem* next = bagItemAs<Shield>(items, i);
  // next may be null (no shield); takeOff and putOn both ignore null.
  if (shield != next) takeOff(shield);
  shield = next;
  putOn(shield);
}

void CharacterBag::clear() {
  // Worn items are taken off while they still exist, before items.clear() deletes the bag items
  // they point into.
  takeOff(weapon);
  takeOff(shield);
  weapon = &bareHands;
  bareHandsEquipped = false;
  shield = nullptr;
  noticedItems.clear();
  items.clear();
}

int CharacterBag::weaponIndex() const {
  // Search by pointer; the bare hands are never in the bag, so they give -1, as does a null
  // shield.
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

void CharacterBag::forgetNoticed(const Item* item) {
  if (item == nullptr) {
    noticedItems.clear();
    return;
  }
  std::erase(noticedItems, item);
}

void CharacterBag::takeOff(EquipItem* item) {
  // The equipped flag makes repeated calls do nothing, so onUnequip runs only after an onEquip.
  if (item == nullptr || !item->equipped) return;
  item->onUnequip();
  item->equipped = false;
}

void CharacterBag::putOn(EquipItem* item) {
  if (item == nullptr || item->equipped) return;
  item->onEquip();
  item->equipped = true;
}

void CharacterBag::putDown(int i) {
  // Taken off first, so weapon or shield never points at an item that has left the bag.
  takeOffIfWorn(i);
  std::unique_ptr<ItemSauce>& place = items[static_cast<std::size_t>(i)];
  // The name is read before the table is handed the slot's pointer, for the line written after
  // placing.
  const std::string name = place->name();
  FloorItemTable* table = wearer_.world.floorItems.get();
  Item* floorItem = table != nullptr ? table->place(place, wearer_.x, wearer_.y) : nullptr;
  // With no table, or a refusal, the item stays in the bag, though already taken off.
  if (floorItem == nullptr) {
    writeMessage("謎の力によってアイテムが手放せない！！");
    return;
  }
  writeMessage(name + "を置いた");
  // Noticed, so that she does not pick it up again while she stands on it.
  noticedItems.push_back(floorItem);
  items.erase(items.begin() + i);
}

void CharacterBag::takeOffIfWorn(int i) {
  const ItemSauce* item = getItem(i);
  if (item == nullptr) return;
  if (item == weapon) toggleEquip(i, kWeaponSlot);
  if (item == shield) toggleEquip(i, kShieldSlot);
}

void CharacterBag::closeMenu() const {
  // Without a host nothing is closed, and writeMessage below drops its line.
  if (wearer_.world.host != nullptr) wearer_.world.host->closeMenuChain();
}

void CharacterBag::writeMessage(const std::string& line) const {
  if (wearer_.world.host != nullptr) wearer_.world.host->writeMessage(line);
}

// What the heroine carries: up to 32 items in her bag, the weapon and the
// shield she wears out of it (or her bare hands), and the floor items under
// her feet that she has noticed but not taken. Here are the item actions the
// item menus call, equipping and taking off, and the pick-up scan that runs
// at the end of every idle step: walking onto an item picks it up, or, with
// a full bag, only notices it. Each action writes its line into the message
// window through the world's host.
//
// Items are named by one index: i >= 0 is bag item i, and -1 - k is noticed
// floor item k.
//
// The bag owns its items. The noticed items belong to the floor-item table,
// which tells the bag (`forgetNoticed`) whenever it lets one go, so the
// noticed list never points at a deleted item.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frame/DX_Se.h"
#include "world/items/ItemList.h"
#include "world/items/Sword.h"

class Character;
class EquipItem;
class Item;
class ItemSauce;

class CharacterBag {
 public:
  static constexpr std::size_t kCapacity = kBagCapacity;
  // Room for the floor items one scan finds.
  static constexpr std::size_t kScanCapacity = 64;
  // The bare hands: row 0 of the sword table, never in the bag, never saved.
  static constexpr ItemId kBareHandsId = 4096;
  // Slots of toggleEquip and equippedSlotOf.
  static constexpr int kWeaponSlot = 1;
  static constexpr int kShieldSlot = 2;

  explicit CharacterBag(Character& wearer);
  // Deletes the bag's items; takes nothing off (the sheets go with them).
  ~CharacterBag();
  CharacterBag(const CharacterBag&) = delete;
  CharacterBag& operator=(const CharacterBag&) = delete;

  // Loads the equip and pick-up sounds (silent when they cannot be had).
  void loadSounds();
  void releaseSounds();

  // The instance of item `i`: noticed item -1 - i for i < 0, null past the
  // bag's end.
  ItemSauce* getItem(int i) const;
  // -1, leaving the item with the caller, when the bag is full; else the
  // item goes to the end of the bag (with the pick-up sound if asked) and
  // the answer is 0.
  int addToBag(std::unique_ptr<ItemSauce>& item, bool withSound);
  // Worn items first, then the higher id.
  void sortBag();
  // 1 when bag item i is the weapon, 2 when it is the shield, else 0.
  int equippedSlotOf(int i) const;
  // Wears bag item i in slot 1 (weapon) or 2 (shield), or takes it off when
  // it is already there; with its line, the equip sound, and the equipping
  // pose when putting on.
  void toggleEquip(int i, int slot);
  // Takes item i out of the bag, or noticed item -1 - i out of the noticed
  // list; with deleteIt the bag item is deleted or the floor item removed
  // from the floor. Without it the caller keeps the bag item. The worn
  // items are not touched.
  std::unique_ptr<ItemSauce> removeItem(int i, bool deleteIt);
  // Carries out menu entry `entry` of bag item i, or of noticed item k.
  void useBagItem(int i, int entry);
  void useFloorItem(int k, int entry);
  // The pick-up scan of one idle step.
  void scanPickUp();

  // Wearing and taking off without lines or poses (the new game, a restore,
  // a reset): the weapon becomes bag item i, or the bare hands for -1; the
  // shield bag item i, or none for -1. An index that names no bag item, or
  // an item of the wrong kind, counts as -1.
  void wearWeapon(int i);
  void wearShield(int i);
  // Deletes every bag item and forgets the worn ones (bare hands, no
  // shield) and the noticed list.
  void clear();
  // The bag index of the weapon or the shield; -1 for the bare hands or
  // none.
  int weaponIndex() const;
  int shieldIndex() const;

  // The floor-item table lets go of `item` (taken, thrown, deleted): it
  // leaves the noticed list. With null, every noticed item is forgotten (the
  // table was cleared).
  void forgetNoticed(const Item* item);

  // The items carried, in order; owned.
  ItemList items;
  // Never null: a bag item or the bare hands.
  EquipItem* weapon = nullptr;
  Sword bareHands{kBareHandsId};
  bool bareHandsEquipped = false;
  // A bag item or null.
  EquipItem* shield = nullptr;
  // Floor items under her feet, noticed but not taken; not owned.
  std::vector<Item*> noticedItems;
  std::array<Item*, kScanCapacity> scanBuffer{};
  DX_Se equipSound;
  DX_Se pickUpSound;

 private:
  // Takes the worn item of the slot off (onUnequip) without a line.
  void takeOff(EquipItem* item);
  // Puts an item on (onEquip) unless it is already on.
  void putOn(EquipItem* item);
  // Putting bag item i down at her feet, with its lines.
  void putDown(int i);
  // Takes bag item i off, with its line and sound, if she wears it.
  void takeOffIfWorn(int i);
  // Closes the in-dungeon menu and its children at once.
  void closeMenu() const;
  void writeMessage(const std::string& line) const;

  Character& wearer_;
};

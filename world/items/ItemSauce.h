// One item: an instance of an item kind, named by its ItemId, that lives in
// exactly one place at a time (the bag, the barn's list, or a floor Item that
// carries it). The instance never copies its definition row; it finds it
// through its id.
//
// An instance is in one of two states. In a list it shows its menu icon and
// has no sound; on the floor it has its sound and no icon. Whoever makes an
// instance puts it into the list state once it is complete (createItem and
// loadItemList do); the floor Item switches it to the floor state and the
// floor table back.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/DX_Se.h"
#include "frame/DX_Texture.h"
#include "world/items/ItemId.h"

class AttackDataList;
class BattleUnit;
class ItemData;
class World;

// What the player does with an item for the menu entry chosen for it.
enum class CharacterAction : int {
  Consumed = 0,  // done, and the item is used up
  PutDown = 1,
  PickUp = 2,
  Throw = 3,
  EquipWeapon = 4,
  EquipShield = 5,
  Read = 6,
};

class ItemSauce {
 public:
  // The saved form of an instance: its id, one 32-bit value.
  static constexpr int kRecordBytes = 4;

  // Loads nothing: the maker completes the instance, then puts it into the
  // list state.
  explicit ItemSauce(ItemId itemId);
  // From a saved record, whose first value is the id.
  explicit ItemSauce(std::span<const std::int32_t> record);
  virtual ~ItemSauce();
  ItemSauce(const ItemSauce&) = delete;
  ItemSauce& operator=(const ItemSauce&) = delete;

  virtual void loadSound() {}
  virtual void releaseSound();
  // Loads the menu icon of the kind (none for the base). Nothing calls it
  // when an instance enters a list: menuIcon does, when a menu first shows
  // the item, so that items made without a platform need no pictures.
  virtual void loadIcon() {}
  virtual void releaseIcon();
  // The menu icon, loaded on first use while the item is in a list; not
  // loaded (nothing to draw) while it lies on the floor or for a kind
  // without one.
  DX_Texture& menuIcon();
  // Writes the record at the start of `out` (room for recordSize bytes) and
  // answers the bytes written.
  virtual int writeRecord(std::span<std::int32_t> out) const;
  // The definition row; null when the id names no row of the kind's table.
  // The base reads the drinks' first table; every kind answers its own.
  virtual const ItemData* data() const;
  // Lists are sorted by it, larger first.
  virtual int sortKey() const;
  virtual std::string name() const;
  // The menu entries offered for the item.
  virtual std::vector<std::string> actionNames() const;
  // The description in the message window's info lines, through the world's
  // host; nothing without one.
  virtual void showInfo(World& world) const;
  // The action for the entry of actionNames the player chose, in the world
  // the item is used in: a kind whose entry 0 acts on the player (drinking,
  // reading) does so here; every kind answers menuAction(entry).
  virtual CharacterAction chooseAction(World& /*world*/, int entry) const { return menuAction(entry); }
  virtual void playSound();
  // The attack the item deals when it hits a unit; isPlayer is 1 when the
  // thrower is the player. The thrower may be null. The caller applies it
  // and hands it back through releaseAttack.
  virtual std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower);
  virtual void releaseAttack(std::shared_ptr<AttackDataList>& list);
  // Bytes of the saved record.
  virtual int recordSize() const { return kRecordBytes; }

  // In a list: no sound; the icon is shown (menuIcon loads it).
  void enterListState();
  // Carried by a floor Item: the sound loaded, no icon.
  void enterFloorState();

  ItemId id;
  bool onFloor = false;
  // Loaded only while on the floor.
  DX_Se sound;
  // Loaded only while in a list.
  DX_Texture icon;

 protected:
  // The action code of a menu entry alone, without acting on anything.
  virtual CharacterAction menuAction(int entry) const;
};

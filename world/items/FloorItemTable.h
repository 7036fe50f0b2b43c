// The items lying or flying on the current floor: a fixed table of 128
// slots, searched from slot 0 (an index means nothing beyond that order).
// The table owns its items, and each item owns its instance. The items of a
// floor never outlive its floor map: the table is cleared at each new floor.
// The heroine keeps pointers to the items she has noticed under her feet;
// whatever the table lets go of, it tells her first.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "world/floor/FloorMap.h"
#include "world/items/Item.h"

class BattleUnit;
class ItemSauce;
class World;

class FloorItemTable {
 public:
  static constexpr int kSlotCount = 128;
  // A thrown item's step, in pixels.
  static constexpr double kFlightSpeed = 16.0;
  // Update-mask bit of the dungeon mode that steps only the flying items.
  static constexpr int kFlyingItemsMask = 0x4;

  explicit FloorItemTable(World& home) : world(home) {}
  ~FloorItemTable() { clear(); }
  FloorItemTable(const FloorItemTable&) = delete;
  FloorItemTable& operator=(const FloorItemTable&) = delete;

  // A random item of the dungeon and floor lying at (x, y); null, with
  // nothing made and no random draw, when every slot is taken, and null
  // when the floor's item pool is empty.
  Item* dropRandom(double x, double y);
  // Puts the instance lying at (x, y) in the first empty slot. When every
  // slot is taken it answers null and the instance stays with the caller.
  Item* place(std::unique_ptr<ItemSauce>& instance, double x, double y);
  // The items lying still strictly within r of (x, y), in slot order, at
  // most out.size() of them; answers how many were written.
  int findResting(double x, double y, double r, std::span<Item*> out) const;
  // Takes the item off the floor and answers its instance, in the list state.
  std::unique_ptr<ItemSauce> take(Item* item);
  // Deletes a floor item with its instance.
  void remove(Item* item);
  // Deletes every item with its instance; `followed` is kept.
  void clear();
  // The items on cells the world's player can see, in slot order; `out` is
  // replaced.
  void collectVisible(const World& from, std::vector<FloorPoint>& out) const;
  // Throws an item lying on the floor along `angle` (radians from +x, the
  // map's y turned upward).
  void launch(Item& item, BattleUnit* thrower, double angle);
  // Puts a bag instance on the floor at (x, y) and throws it. When every
  // slot is taken the instance stays with the caller (in the
  // bag) and the reason is told as a message line; answers whether it flew.
  bool launchFromBag(std::unique_ptr<ItemSauce>& instance, BattleUnit* thrower, double x, double y, double angle);
  // One flight step of every flying item; an item that hits is deleted.
  void updateFlying();

  // Where the items lie, in slot order (the floor printer marks them).
  std::vector<FloorPoint> positions() const;

  // The world the items live in; not owned.
  World& world;
  std::array<std::unique_ptr<Item>, kSlotCount> items;
  // The slot of an item that steps on its own while the dungeon mode steps
  // only the flying items; -1 for none.
  int followed = -1;

 private:
  int firstEmptySlot() const;
  // Empties every slot holding `item` and answers it, now unowned.
  std::unique_ptr<Item> release(Item* item);
  // Deletes the instance, then the item, and empties the slot.
  void deleteSlot(int slot);
  // The heroine forgets a noticed item the table lets go of (taken, deleted,
  // thrown), or every one for null, so that she never keeps a pointer to an
  // item that is gone or no longer lies under her feet.
  void tellPlayer(const Item* item) const;
};

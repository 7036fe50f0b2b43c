/*
 * Keeps the current floor's items in a fixed array of slots, and every new item (random drop,
 * placed instance or thrown bag item) goes into the lowest empty slot found by firstEmptySlot.
 * Each path that lets go of an item (take, remove, clear, launch, and a hit in updateFlying) first
 * calls tellPlayer, so the heroine's bag drops its noticed pointer before the Item is moved or
 * destroyed. take moves the instance out and hands it back in the list state, while remove and
 * deleteSlot destroy the instance and then the Item. updateFlying steps the followed slot first
 * and then every slot.
 */
#include "world/items/FloorItemTable.h"

#include <cmath>
#include <utility>

#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/ItemList.h"

// Scans from slot 0, so a freed low slot is reused before any higher one; -1 when all 128 are
// taken, which the placing methods turn into a null answer before anything is made.
int FloorItemTable::firstEmptySlot() const {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    if (items[static_cast<std::size_t>(slot)] == nullptr) return slot;
  }
  return -1;
}

Item* FloorItemTable::dropRandom(double x, double y) {
  const int slot = firstEmptySlot();
  if (slot < 0) return nullptr;
  // kNoItem asks createItem for a random pick from the floor's pool; the slot is checked first, so
  // a full table never draws.
  std::unique_ptr<ItemSauce> instance = createItem(world, kNoItem);
  if (instance == nullptr) return nullptr;
  auto& entry = items[static_cast<std::size_t>(slot)];
  entry = std::make_unique<Item>(world, std::move(instance), x, y);
  return entry.get();
}

Item* FloorItemTable::place(std::unique_ptr<ItemSauce>& instance, double x, double y) {
  const int slot = firstEmptySlot();
  // The slot test comes before the move, so on a full table the caller's unique_ptr still holds
  // the instance.
  if (slot < 0 || instance == nullptr) return nullptr;
  auto& entry = items[static_cast<std::size_t>(slot)];
  entry = std::make_unique<Item>(world, std::move(instance), x, y);
  return entry.get();
}

int FloorItemTable::findResting(double x, double y, double r, std::span<Item*> out) const {
  std::size_t count = 0;
  for (const auto& item : items) {
    if (count >= out.size()) break;
    if (item == nullptr || !item->isResting()) continue;
    const double dx = item->x - x;
    const double dy = item->y - y;
    // Squared distances avoid a square root, and the strict < leaves out an item exactly r away:
    // with r = 20, an item at (x + 12, y + 16) lies at 20 and is not written.
    if (dx * dx + dy * dy < r * r) out[count++] = item.get();
  }
  return static_cast<int>(count);
}

std::unique_ptr<Item> FloorItemTable::release(Item* item) {
  std::unique_ptr<Item> owned;
  for (auto& entry : items) {
    // The loop runs on past a match, so every slot holding the pointer is emptied; a null or
    // unknown pointer matches nothing and the answer is null.
    if (entry != nullptr && entry.get() == item) owned = std::move(entry);
  }
  return owned;
}

void FloorItemTable::tellPlayer(const Item* item) const {
  if (world.player != nullptr) world.player->bag.forgetNoticed(item);
}

std::unique_ptr<ItemSauce> FloorItemTable::take(Item* item) {
  tellPlayer(item);
  std::unique_ptr<Item> owned = release(item);
  if (owned == nullptr) return nullptr;
  // The instance is moved out before owned goes out of scope, so only the Item shell is destroyed
  // here.
  std::unique_ptr<ItemSauce> instance = std::move(owned->sauce);
  if (instance != nullptr) instance->enterListState();
  return instance;
}

void FloorItemTable::remove(Item* item) {
  tellPlayer(item);
  std::unique_ptr<Item> owned = release(item);
  if (owned != nullptr) owned->sauce.reset();
}

void FloorItemTable::deleteSlot(int slot) {
  auto& entry = items[static_cast<std::size_t>(slot)];
  if (entry == nullptr) return;
  // The instance is reset before the Item, so the Item's destructor finds it already gone.
  entry->sauce.reset();
  entry.reset();
}

void FloorItemTable::clear() {
  tellPlayer(nullptr);
  for (int slot = 0; slot < kSlotCount; ++slot) deleteSlot(slot);
}

void FloorItemTable::collectVisible(const World& from, std::vector<FloorPoint>& out) const {
  out.clear();
  for (const auto& item : items) {
    if (item != nullptr && from.isVisibleFromPlayer(item->x, item->y)) out.push_back({item->x, item->y});
  }
}

void FloorItemTable::launch(Item& item, BattleUnit* thrower, double angle) {
  // A flying item is no longer under her feet.
  tellPlayer(&item);
  // Sine is negated because the map's y grows downward: angle π/2 gives a step of (0, −16),
  // straight up the map.
  item.move(kFlightSpeed * std::cos(angle), -kFlightSpeed * std::sin(angle));
  item.thrower = thrower;
}

bool FloorItemTable::launchFromBag(std::unique_ptr<ItemSauce>& instance, BattleUnit* thrower, double x, double y,
                                   double angle) {
  Item* item = place(instance, x, y);
  if (item == nullptr) {
    // Thrown into a full floor the item would be lost; it stays in the bag,
    // with the line that putting it down gives in the same case.
    if (world.host != nullptr) world.host->writeMessage("謎の力によってアイテムが手放せない！！");
    return false;
  }
  launch(*item, thrower, angle);
  return true;
}

void FloorItemTable::updateFlying() {
  // Once the followed item hits or comes to rest, the slot number is forgotten and the host's
  // kFlyingItemsMask bit is cleared.
  if (followed >= 0 && followed < kSlotCount && items[static_cast<std::size_t>(followed)] != nullptr) {
    Item& item = *items[static_cast<std::size_t>(followed)];
    const bool hit = item.update() != 0;
    const bool landed = hit || item.isResting();
    if (hit) {
      tellPlayer(&item);
      deleteSlot(followed);
    }
    if (landed) {
      followed = -1;
      if (world.host != nullptr) world.host->clearUpdateMask(kFlyingItemsMask);
    }
  }
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto& entry = items[static_cast<std::size_t>(slot)];
    // A resting item's update answers 0 at once, so only a flying item can be deleted here, after
    // the heroine forgets it.
    if (entry != nullptr && entry->update() != 0) {
      tellPlayer(entry.get());
      deleteSlot(slot);
    }
  }
}

std::vector<FloorPoint> FloorItemTable::positions() const {
  std::vector<FloorPoint> out;
  for (const auto& item : items) {
    if (item != nullptr) out.push_back({item->x, item->y});
  }
  return out;
}

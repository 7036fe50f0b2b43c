/*
 * Makes item instances from ids or from saved records, and saves and loads item lists as runs of
 * 32-bit values ended by kNoItem. makeOfKind is the one dispatcher that both createItem and
 * loadItemList use. Each kind builds itself from its record and gives its size through recordSize,
 * which the loader uses to step to the next record.
 */
#include "world/items/ItemList.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "platform/Platform.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/items/Book.h"
#include "world/items/ItemData.h"
#include "world/items/PotHpItem.h"
#include "world/items/PotStatusItem.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"

namespace {

// Four bytes: the saver counts in bytes and divides by this to index the value area.
constexpr int kValueBytes = static_cast<int>(sizeof(std::int32_t));

// The instance of the kind the id names, from its saved record; null for an
// id that names no row.
std::unique_ptr<ItemSauce> makeOfKind(std::span<const std::int32_t> record) {
  const ItemId id = record.front();
  // The row check comes first, so an id such as 0x0009 (past the HP table) builds nothing.
  if (itemData(id) == nullptr) return nullptr;
  switch (itemCategory(id)) {
    case kHpPotionCategory:
    case kEtherCategory:
    case kEnergyDrinkCategory:
    case kElixirCategory:
    case kMaxHpDrinkCategory: return std::make_unique<PotHpItem>(record);
    case kStatusPotionCategory: return std::make_unique<PotStatusItem>(record);
    case kBookCategory: return std::make_unique<Book>(record);
    case kShieldCategory: return std::make_unique<Shield>(record);
    case kSwordCategory: return std::make_unique<Sword>(record);
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<ItemSauce> createItem(const World& world, ItemId id) {
  if (id == kNoItem) {
    if (world.dungeon == nullptr || world.floorMap == nullptr) return nullptr;
    const std::span<const ItemId> pool = world.dungeon->itemPool(world.floorMap->floor);
    if (pool.empty()) return nullptr;
    // A pool of 3 ids calls GetRandomUpTo(2) and indexes the pool with the answer.
    id = pool[static_cast<std::size_t>(GetRandomUpTo(static_cast<int>(pool.size()) - 1))];
  }
  // The id alone serves as a one-value record.
  std::unique_ptr<ItemSauce> item = makeOfKind(std::span<const std::int32_t>(&id, 1));
  if (item != nullptr) item->enterListState();
  return item;
}

int saveItemList(const ItemList& list, std::span<std::int32_t> area) {
  const int size = static_cast<int>(area.size_bytes());
  // At least one value is needed, for the terminator.
  if (size < kValueBytes) return -1;
  int written = 0;
  bool allFitted = true;
  for (const auto& item : list) {
    // Each record must leave room for the terminator: in a 16-byte area with 8-byte records, the
    // first needs 0 + 8 + 4 = 12 and fits, the second needs 20 and stops the loop, so kNoItem goes
    // at index 2 and −1 is answered.
    if (written + item->recordSize() + kValueBytes > size) {
      allFitted = false;
      break;
    }
    written += item->writeRecord(area.subspan(static_cast<std::size_t>(written / kValueBytes)));
  }
  area[static_cast<std::size_t>(written / kValueBytes)] = kNoItem;
  return allFitted ? 0 : -1;
}

int loadItemList(ItemList& list, std::span<const std::int32_t> area, std::size_t capacity) {
  list.clear();
  std::size_t at = 0;
  std::size_t leftOut = 0;
  // Reading ends at the first kNoItem or at the end of the area.
  while (at < area.size() && area[at] != kNoItem) {
    std::unique_ptr<ItemSauce> item = makeOfKind(area.subspan(at));
    if (item == nullptr) {
      // A value naming no row is skipped one value at a time.
      ++at;
      continue;
    }
    at += static_cast<std::size_t>(item->recordSize() / kValueBytes);
    // Records beyond capacity are still built, so at steps past them; they are counted and
    // reported instead of kept.
    if (list.size() == capacity) {
      ++leftOut;
      continue;
    }
    item->enterListState();
    list.push_back(std::move(item));
  }
  if (leftOut > 0) {
    std::fprintf(stderr, "The saved item list holds %zu more items than the %zu it can keep; they were left out.\n",
                 leftOut, capacity);
  }
  // The answer is 0 whether or not records were skipped or left out.
  return 0;
}

void sortItems(ItemList::iterator first, ItemList::iterator last) {
  // Highest sortKey first; std::sort is not stable, so items with equal keys may change places.
  std::sort(first, last, [](const auto& a, const auto& b) { return a->sortKey() > b->sortKey(); });
}

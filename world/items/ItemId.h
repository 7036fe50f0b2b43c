// How an item kind is named everywhere: in the bag, the barn, the floor
// tables, the dungeons' item pools and the save record.
#pragma once

#include <cstdint>

// An item's category × 256 + its row in that category's table; -1 is no item.
using ItemId = std::int32_t;

// The categories that name item kinds; every other category names nothing.
enum ItemCategory : int {
  kHpPotionCategory = 0,
  kEtherCategory = 1,
  kEnergyDrinkCategory = 2,
  kElixirCategory = 3,
  kMaxHpDrinkCategory = 4,
  kStatusPotionCategory = 5,
  kBookCategory = 8,
  kShieldCategory = 9,
  kSwordCategory = 16,
};

// The category and row of an id. Only ids 0 to 0xffff are category × 256 +
// row; for any other id (-1 among them) the category is -1, which names no
// table.
constexpr int itemCategory(ItemId id) { return id >= 0 && id <= 0xffff ? id >> 8 : -1; }
constexpr int itemRow(ItemId id) { return id & 0xff; }

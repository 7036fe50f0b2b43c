/*
 * Answers a status potion's definition row: nullptr for another category or a row past the table.
 */
#include "world/PotStatusItem.h"

#include <cstddef>

#include "world/ItemData.h"

const StatusItemData* PotStatusItem::data() const {
  const auto table = StatusPotionTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kStatusPotionCategory && row < table.size() ? &table[row] : nullptr;
}

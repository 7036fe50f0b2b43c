/*
 * Answers a shield's definition row: nullptr for another category or a row past the shield table.
 */
#include "world/Shield.h"

#include <cstddef>

#include "world/ItemData.h"

const EquipItemData* Shield::data() const {
  const auto table = ShieldTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kShieldCategory && row < table.size() ? &table[row] : nullptr;
}

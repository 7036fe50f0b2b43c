/*
 * Answers a sword's definition row: nullptr for another category or a row past the sword table.
 */
#include "world/Sword.h"

#include <cstddef>

#include "world/ItemData.h"

const SwordData* Sword::data() const {
  const auto table = SwordTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kSwordCategory && row < table.size() ? &table[row] : nullptr;
}

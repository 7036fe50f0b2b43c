/*
 * Finds a drink's definition row by choosing one of five tables from the id's category, then
 * indexing that table with the id's row.
 */
#include "world/PotHpItem.h"

#include <cstddef>

#include "world/ItemData.h"

const CureItemData* PotHpItem::data() const {
  std::span<const CureItemData> table;
  switch (itemCategory(id)) {
    case kHpPotionCategory: table = HpPotionTable(); break;
    case kEtherCategory: table = EtherTable(); break;
    case kEnergyDrinkCategory: table = EnergyDrinkTable(); break;
    case kElixirCategory: table = ElixirTable(); break;
    case kMaxHpDrinkCategory: table = MaxHpDrinkTable(); break;
    // An id of any other category has no drink table, so it has no row.
    default: return nullptr;
  }
  const auto row = static_cast<std::size_t>(itemRow(id));
  // A row past the chosen table's end also gives nullptr rather than reading beyond it.
  return row < table.size() ? &table[row] : nullptr;
}

// A drink: HP, TP or the maximum HP, by category.
// Its own behaviour (sound, icon, use, attack) comes with its kind; for now it
// answers its own definition row and otherwise acts as any item.
#pragma once

#include <cstdint>
#include <span>

#include "world/ItemData.h"
#include "world/ItemSauce.h"

class PotHpItem : public ItemSauce {
 public:
  explicit PotHpItem(ItemId itemId) : ItemSauce(itemId) {}
  explicit PotHpItem(std::span<const std::int32_t> record) : ItemSauce(record) {}

  const CureItemData* data() const override;
};

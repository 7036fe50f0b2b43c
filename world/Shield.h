// A shield.
// Its own behaviour (sound, icon, use, attack) comes with its kind; for now it
// answers its own definition row and otherwise acts as any item.
#pragma once

#include <cstdint>
#include <span>

#include "world/EquipItem.h"
#include "world/ItemData.h"

class Shield : public EquipItem {
 public:
  explicit Shield(ItemId itemId) : EquipItem(itemId) {}
  explicit Shield(std::span<const std::int32_t> record) : EquipItem(record) {}

  const EquipItemData* data() const override;
};

// A sword, or the heroine's bare hands (row 0).
// Its own behaviour (sound, icon, use, attack) comes with its kind; for now it
// answers its own definition row and otherwise acts as any item.
#pragma once

#include <cstdint>
#include <span>

#include "world/EquipItem.h"
#include "world/ItemData.h"

class Sword : public EquipItem {
 public:
  explicit Sword(ItemId itemId) : EquipItem(itemId) {}
  explicit Sword(std::span<const std::int32_t> record) : EquipItem(record) {}

  const SwordData* data() const override;
};

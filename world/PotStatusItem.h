// A potion that gives a status.
// Its own behaviour (sound, icon, use, attack) comes with its kind; for now it
// answers its own definition row and otherwise acts as any item.
#pragma once

#include <cstdint>
#include <span>

#include "world/ItemData.h"
#include "world/ItemSauce.h"

class PotStatusItem : public ItemSauce {
 public:
  explicit PotStatusItem(ItemId itemId) : ItemSauce(itemId) {}
  explicit PotStatusItem(std::span<const std::int32_t> record) : ItemSauce(record) {}

  const StatusItemData* data() const override;
};

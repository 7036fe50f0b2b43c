// What swords and shields share. Its own behaviour (equipping, the place of
// equipped items in a sorted list) comes with its kind; for now it acts as
// any item, and each of its kinds answers its own definition row.
#pragma once

#include <cstdint>
#include <span>

#include "world/ItemSauce.h"

class EquipItem : public ItemSauce {
 public:
  explicit EquipItem(ItemId itemId) : ItemSauce(itemId) {}
  explicit EquipItem(std::span<const std::int32_t> record) : ItemSauce(record) {}
};

// A spell book.
// Its own behaviour (sound, icon, use, attack) comes with its kind; for now it
// answers its own definition row and otherwise acts as any item.
#pragma once

#include <cstdint>
#include <span>

#include "world/ItemData.h"
#include "world/ItemSauce.h"

class Book : public ItemSauce {
 public:
  explicit Book(ItemId itemId) : ItemSauce(itemId) {}
  explicit Book(std::span<const std::int32_t> record) : ItemSauce(record) {}

  const BookItemData* data() const override;
};

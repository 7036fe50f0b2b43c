// A spell book. Reading it is the heroine's cast: she aims with the row's
// settings and then calls castAt, which puts the spell's attack effect at the
// target point. A book is never used up by reading. Thrown, it is a weak
// missile.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "world/ItemData.h"
#include "world/ItemSauce.h"

class Book : public ItemSauce {
 public:
  explicit Book(ItemId itemId) : ItemSauce(itemId) {}
  explicit Book(std::span<const std::int32_t> record) : ItemSauce(record) {}

  void loadSound() override;
  const BookItemData* data() const override;
  std::vector<std::string> actionNames() const override;
  // Entry 0 reads the book.
  CharacterAction chooseAction(int entry) const override;
  // The same, with the reading line in the message window.
  CharacterAction chooseAction(World& world, int entry) const override;
  // One point of damage whoever throws it.
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower) override;
};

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

#include "world/items/ItemData.h"
#include "world/items/ItemSauce.h"

class Book : public ItemSauce {
 public:
  static constexpr ItemId kFireBook = 2048;
  static constexpr ItemId kThunderBook = 2049;

  explicit Book(ItemId itemId) : ItemSauce(itemId) {}
  explicit Book(std::span<const std::int32_t> record) : ItemSauce(record) {}

  void loadSound() override;
  void loadIcon() override;
  const BookItemData* data() const override;
  std::vector<std::string> actionNames() const override;
  // Entry 0 reads the book.
  // The same, with the reading line in the message window.
  CharacterAction chooseAction(World& world, int entry) const override;
  // One point of damage whoever throws it.
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower) override;

  // Puts the spell's attack effect at (x, y) into the world's map-effect
  // ring, with the caster as attacker and the row's shared list: the fire
  // book an explosion, the thunder book a bolt with its sound. Nothing for
  // another id, or when the ring has no slot to give.
  void castAt(World& world, double x, double y, std::shared_ptr<BattleUnit> caster) const;

 protected:
  CharacterAction menuAction(int entry) const override;
};

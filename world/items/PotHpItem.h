// A drink: restores HP (points or percent of the maximum), TP, both, or
// raises the maximum HP, by category. Drunk, it acts on the player and is
// used up; thrown, its list heals the unit it hits.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "world/items/ItemData.h"
#include "world/items/ItemSauce.h"

class PotHpItem : public ItemSauce {
 public:
  explicit PotHpItem(ItemId itemId) : ItemSauce(itemId) {}
  explicit PotHpItem(std::span<const std::int32_t> record) : ItemSauce(record) {}

  void loadSound() override;
  void loadIcon() override;
  const CureItemData* data() const override;
  // The first line says what the drink restores, by category.
  void showInfo(World& world) const override;
  // Entry 0 drinks it on the world's player and answers Consumed.
  CharacterAction chooseAction(World& world, int entry) const override;
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower) override;

 private:
  void drink(World& world) const;
};

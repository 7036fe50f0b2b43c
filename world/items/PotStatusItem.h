// A potion that gives a status to whoever drinks it, or, thrown, to the
// unit it hits.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "world/items/ItemData.h"
#include "world/items/ItemSauce.h"

class PotStatusItem : public ItemSauce {
 public:
  explicit PotStatusItem(ItemId itemId) : ItemSauce(itemId) {}
  explicit PotStatusItem(std::span<const std::int32_t> record) : ItemSauce(record) {}

  void loadSound() override;
  void loadIcon() override;
  const StatusItemData* data() const override;
  // Entry 0 gives the status to the world's player and answers Consumed.
  CharacterAction chooseAction(World& world, int entry) const override;
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower) override;
};

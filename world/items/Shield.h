// A shield: held in the shield slot; thrown, it strikes with its DEF bonus.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "world/items/EquipItem.h"
#include "world/items/ItemData.h"

class Shield : public EquipItem {
 public:
  explicit Shield(ItemId itemId) : EquipItem(itemId) {}
  explicit Shield(std::span<const std::int32_t> record) : EquipItem(record) {}

  const EquipItemData* data() const override;
  const EquipItemData* equipData() const override { return data(); }
  // A new list of one entry: the DEF bonus as value (the thrower's strength
  // does not count), practically always landing, stunning on a hit.
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower) override;
  void loadIcon() override;
};

// A sword, or the heroine's bare hands (row 0). Every sword of a row swings
// with the row's one shared attack list: a swing prepares its first entry
// for that one attack and puts it back right after.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "frame/DX_Se.h"
#include "world/items/EquipItem.h"
#include "world/items/ItemData.h"

class Sword : public EquipItem {
 public:
  explicit Sword(ItemId itemId);
  explicit Sword(std::span<const std::int32_t> record);
  ~Sword() override;

  // The row's hit sound, played when the sword lands.
  void loadSound() override;
  void loadIcon() override;
  const SwordData* data() const override;
  const EquipItemData* equipData() const override { return data(); }
  // The bonuses, then the swing's range, distance, pierce and weight.
  void showInfo(World& world) const override;
  // Thrown: the row's list at ten times its accuracy, so it practically
  // always lands; with a thrower, its attack power plus half the ATK bonus.
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit* thrower) override;
  // Restores the row's list, then drops the reference.
  void releaseAttack(std::shared_ptr<AttackDataList>& list) override;
  // The sheet, the swing sound and the hit sound.
  void onEquip() override;
  void onUnequip() override;

  // The row's shared list (not a copy) with its first entry set for one
  // swing: value written, extraFlags added, accuracy times accuracyFactor.
  // Nothing else may prepare the same row's list before restoreSwingAttack.
  virtual std::shared_ptr<AttackDataList> makeSwingAttack(double value, double accuracyFactor, int extraFlags);
  // Puts the first entry's accuracy and flags back as they were before the
  // last preparation; the value stays (each preparation writes its own).
  virtual void restoreSwingAttack();

  // Loaded only while equipped.
  DX_Se swingSound;
  // The first entry's accuracy and flags before the last preparation; the
  // row's own until the first, so a restore without one changes nothing.
  double keptAccuracy = 0;
  int keptFlags = 0;

 private:
  // The first entry of the row's list; null when there is none.
  AttackData* firstEntry() const;
};

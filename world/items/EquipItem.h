// What swords and shields share: the equipped state (the player holds the
// item in its weapon or shield slot), which sorts the item first, the menus
// that go with it, the stat bonuses, the info lines and the sheet drawn in
// the holder's hand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frame/DX_Texture.h"
#include "world/items/ItemData.h"
#include "world/items/ItemSauce.h"

class ScreenContext;

class EquipItem : public ItemSauce {
 public:
  // The bonuses statBonus answers.
  static constexpr int kAtk = 0;
  static constexpr int kDef = 1;
  static constexpr int kSpd = 2;
  static constexpr int kHit = 3;

  explicit EquipItem(ItemId itemId) : ItemSauce(itemId) {}
  explicit EquipItem(std::span<const std::int32_t> record) : ItemSauce(record) {}
  ~EquipItem() override;

  void loadSound() override;
  const EquipItemData* data() const override { return equipData(); }
  // Equipped items before all others, then by id.
  int sortKey() const override;
  std::vector<std::string> actionNames() const override;
  void showInfo(World& world) const override;
  // Entry 0 equips (or, when equipped, takes off: the player toggles).

  // The player calls these as it puts the item into a slot or takes it out;
  // the sheet (and a sword's sounds) are held only meanwhile. The sheet is
  // loaded at the first drawEquipped after onEquip, so that a heroine who is
  // never drawn (tests, tools) needs no pictures.
  virtual void onEquip() { inHand_ = true; }
  virtual void onUnequip();
  // The row; null for an id that names none.
  virtual const EquipItemData* equipData() const { return nullptr; }
  // kAtk and kDef as stored, kSpd and kHit as factors (the row's value / 256).
  // An id without a row gives no bonus and an unchanged hit factor.
  virtual double statBonus(int i) const;
  // Draws chip `cell` of the sheet in the holder's hand (nothing before
  // onEquip, or for a row without a sheet): at the ground point
  // (x, y) moved by (offsetX, offsetY), turned by `angle` about the chip's
  // centre. `mirror` turns the holder around (the offset and the angle with
  // it); `flip` turns the chip upside down.
  virtual void drawEquipped(const ScreenContext& context, int cell, double x, double y, int offsetX, int offsetY,
                            double angle, bool mirror, bool flip);

  bool equipped = false;
  // Loaded only while equipped.
  DX_DivTexture sheet;

 protected:
  CharacterAction menuAction(int entry) const override;
  // The bonuses of the first info line, each followed by one blank.
  std::string statText() const;
  // Clears the info lines and writes `first` and the row's three lines.
  void writeInfo(World& world, const std::string& first) const;

 private:
  // Between onEquip and onUnequip.
  bool inHand_ = false;
};

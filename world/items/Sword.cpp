/*
 * Swords keep no attack data of their own: every instance of a row uses that row's shared attack
 * list. A swing or throw rewrites the list's first entry through makeSwingAttack, which first
 * records the accuracy and flags it overwrites, so that restoreSwingAttack can put them back. The
 * constructors record the row's values the same way, so a restore before any preparation changes
 * nothing. Equipping loads the swing and hit sounds, and unequipping unloads both.
 */
#include "world/items/Sword.h"

#include <cstddef>

#include "frame/ResourceCatalog.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

namespace {

// A thrown sword's accuracy factor.
constexpr double kThrownAccuracy = 10.0;

}  // namespace

Sword::Sword(ItemId itemId) : EquipItem(itemId) {
  if (const AttackData* first = firstEntry()) {
    keptAccuracy = first->accuracy;
    keptFlags = first->flags;
  }
}

Sword::Sword(std::span<const std::int32_t> record) : EquipItem(record) {
  if (const AttackData* first = firstEntry()) {
    keptAccuracy = first->accuracy;
    keptFlags = first->flags;
  }
}

Sword::~Sword() { swingSound.unload(); }

const SwordData* Sword::data() const {
  const auto table = SwordTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kSwordCategory && row < table.size() ? &table[row] : nullptr;
}

void Sword::loadSound() {
  const SwordData* row = data();
  // A row with a negative hit sound id leaves the sound unloaded.
  if (row != nullptr && row->hitSound >= 0) sound.load(resource(row->hitSound));
}

void Sword::loadIcon() { icon.load(resource(AssetId::SwordIcon)); }

void Sword::showInfo(World& world) const {
  const SwordData* row = data();
  if (row == nullptr) return;
  std::string text = statText();
  text += "範囲:" + std::to_string(row->range);
  text += " 距離:" + std::to_string(row->distance);
  // No limit to the monsters one swing cuts through.
  text += row->pierce > 0 ? " 貫通:" + std::to_string(row->pierce) : std::string(" 貫通:∞");
  // The cast truncates: weight 0.755 shows as 75%.
  text += " 重さ:" + std::to_string(static_cast<int>(row->weight * 100)) + "%";
  writeInfo(world, text + row->subtitle);
}

void Sword::onEquip() {
  EquipItem::onEquip();
  const SwordData* row = data();
  if (row == nullptr) return;
  if (row->swingSound >= 0) swingSound.load(resource(row->swingSound));
  if (row->hitSound >= 0) sound.load(resource(row->hitSound));
}

void Sword::onUnequip() {
  EquipItem::onUnequip();
  swingSound.unload();
  sound.unload();
}

AttackData* Sword::firstEntry() const {
  const SwordData* row = data();
  if (row == nullptr || row->attack == nullptr || row->attack->count < 1) return nullptr;
  return row->attack->entries;
}

std::shared_ptr<AttackDataList> Sword::makeSwingAttack(double value, double accuracyFactor, int extraFlags) {
  AttackData* first = firstEntry();
  // An id without a row swings at nothing.
  if (first == nullptr) return std::make_shared<AttackDataList>();
  // Recording right before the changes is what lets one restore undo exactly the last preparation.
  keptAccuracy = first->accuracy;
  keptFlags = first->flags;
  first->value = value;
  first->flags |= extraFlags;
  // The value is written fresh on each preparation and is never restored. For example, row
  // accuracy 1.2 thrown becomes 12.0.
  first->accuracy *= accuracyFactor;
  // data() is not null here, because firstEntry found a row.
  return data()->attack;
}

void Sword::restoreSwingAttack() {
  AttackData* first = firstEntry();
  if (first == nullptr) return;
  first->accuracy = keptAccuracy;
  first->flags = keptFlags;
}

std::shared_ptr<AttackDataList> Sword::makeAttack(int isPlayer, BattleUnit* thrower) {
  const double atk = statBonus(kAtk);
  // ATK bonus 6 and thrower attack power 20 give 23; with no thrower, the value is 6.
  const double value = thrower != nullptr ? thrower->attackPower() + 0.5 * atk : atk;
  return makeSwingAttack(value, kThrownAccuracy, isPlayer);
}

void Sword::releaseAttack(std::shared_ptr<AttackDataList>& list) {
  // Restoring before dropping the reference puts the row's accuracy and flags back for the next
  // user of the shared list.
  restoreSwingAttack();
  list.reset();
}

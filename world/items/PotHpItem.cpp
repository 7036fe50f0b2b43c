/*
 * Drinks share one class whose behaviour is chosen by the id's category. data() picks that
 * category's table, and showInfo, drink and makeAttack each switch on the same five categories to
 * build the text, act on the player or build a thrown attack list. Menu entry 0 drinks through
 * chooseAction; other entries fall back to the base menu codes. An id outside the five categories
 * finds no row, so every path returns early with no effect or an empty attack list.
 */
#include "world/items/PotHpItem.h"

#include <cstddef>
#include <string>

#include "frame/ResourceCatalog.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

void PotHpItem::loadSound() { sound.load(resource(AssetId::GlassSound)); }

void PotHpItem::loadIcon() { icon.load(resource(AssetId::PotIcon)); }

const CureItemData* PotHpItem::data() const {
  std::span<const CureItemData> table;
  switch (itemCategory(id)) {
    case kHpPotionCategory: table = HpPotionTable(); break;
    case kEtherCategory: table = EtherTable(); break;
    case kEnergyDrinkCategory: table = EnergyDrinkTable(); break;
    case kElixirCategory: table = ElixirTable(); break;
    case kMaxHpDrinkCategory: table = MaxHpDrinkTable(); break;
    default: return nullptr;
  }
  // The row indexes only the table of the id's own category.
  const auto row = static_cast<std::size_t>(itemRow(id));
  return row < table.size() ? &table[row] : nullptr;
}

void PotHpItem::showInfo(World& world) const {
  const CureItemData* row = data();
  if (world.host == nullptr || row == nullptr) return;
  const std::string amount = std::to_string(row->amount);
  std::string first;
  // Every category but the plain HP potion prints its amount with a percent sign.
  switch (itemCategory(id)) {
    case kHpPotionCategory: first = "HP回復:" + amount; break;
    case kEtherCategory: first = "HP回復:" + amount + "%"; break;
    case kEnergyDrinkCategory: first = "TP回復:" + amount + "%"; break;
    case kElixirCategory: first = "HP回復:" + amount + "%" + " TP回復:" + amount + "%"; break;
    case kMaxHpDrinkCategory: first = "HP最大値:+" + amount + "%"; break;
    default: break;
  }
  world.host->clearInfo();
  // The subtitle is appended to the category text on the same first line.
  world.host->setInfoLine(first + row->subtitle);
  for (const char* line : row->lines) world.host->setInfoLine(line);
}

CharacterAction PotHpItem::chooseAction(World& world, int entry) const {
  // Other entries answer the base codes without touching the world.
  if (entry != 0) return menuAction(entry);
  // Consumed is answered even when drink finds no row or no player, so the item is used up either
  // way.
  drink(world);
  return CharacterAction::Consumed;
}

void PotHpItem::drink(World& world) const {
  const CureItemData* row = data();
  if (row == nullptr) return;
  // The message is written before the player check, so it appears even with no player.
  if (world.host != nullptr) world.host->writeMessage(row->name + std::string("を使った"));
  if (world.player == nullptr) return;
  BattleUnit& player = *world.player;
  // Integer arithmetic on purpose: a percent of a small maximum may come to 0.
  const int amount = row->amount;
  switch (itemCategory(id)) {
    case kHpPotionCategory: player.heal(amount, true); break;
    // Multiplying before dividing keeps precision: amount 30 and maxHp 50 give 1500/100 = 15.
    case kEtherCategory: player.heal(amount * player.maxHp / 100, true); break;
    case kEnergyDrinkCategory: player.changeTp(amount, true); break;
    case kElixirCategory:
      player.heal(player.maxHp * amount / 100, true);
      player.changeTp(amount, true);
      break;
    // The raise is a percent of the current maximum: amount 10 on maxHp 80 adds 8.
    case kMaxHpDrinkCategory: player.raiseMaxHp(amount * player.maxHp / 100, true); break;
    default: break;
  }
}

// A drink thrown at a monster heals it: a negative value heals -value points
// whatever the percent flag, and a TP entry finds no TP on a monster.
std::shared_ptr<AttackDataList> PotHpItem::makeAttack(int isPlayer, BattleUnit* /*thrower*/) {
  auto list = std::make_shared<AttackDataList>();
  const CureItemData* row = data();
  if (row == nullptr) return list;
  // The amount is negated, so an amount of 25 becomes -25 and heals.
  const double heal = -row->amount;
  // Every entry shares accuracy 10 and 60 frames; isPlayer is ORed in beside the category's own
  // bits.
  auto entry = [&](double value, int flags) { return AttackData{value, 10.0, isPlayer | flags, 60, -1}; };
  switch (itemCategory(id)) {
    case kHpPotionCategory:
      list->assign(new AttackData(entry(heal, 0x8)), 1, AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
      break;
    case kEtherCategory:
      list->assign(new AttackData(entry(heal, 0x108)), 1, AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
      break;
    case kEnergyDrinkCategory:
      list->assign(new AttackData(entry(heal, 0x408)), 1, AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
      break;
    case kElixirCategory:
      // The elixir's two entries sit in one array that the list owns, rather than in a single
      // owned entry.
      list->assign(new AttackData[2]{entry(heal, 0x108), entry(heal, 0x408)}, 2,
                   AttackDataList::kStopWhenFirstMisses, AttackDataList::kOwnsArray);
      break;
    case kMaxHpDrinkCategory:
      // Thrown, the max-HP drink carries value 0 whatever its amount.
      list->assign(new AttackData(entry(0, 0x1108)), 1, AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
      break;
    default: break;
  }
  return list;
}

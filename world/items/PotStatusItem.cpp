/*
 * Status potions read one table, and only ids of the status category find a row in it. Drunk
 * through menu entry 0, the row's status is applied to the player for the row's frames. Thrown,
 * the same status and frames go into a one-entry attack list whose value carries the status code.
 * The sound and icon are the glass and pot assets that the other drinks also load.
 */
#include "world/items/PotStatusItem.h"

#include <cstddef>
#include <string>

#include "frame/ResourceCatalog.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

void PotStatusItem::loadSound() { sound.load(resource(AssetId::GlassSound)); }

void PotStatusItem::loadIcon() { icon.load(resource(AssetId::PotIcon)); }

const StatusItemData* PotStatusItem::data() const {
  const auto table = StatusPotionTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  // The category must also match, so an id of another category with a small row answers null.
  return itemCategory(id) == kStatusPotionCategory && row < table.size() ? &table[row] : nullptr;
}

CharacterAction PotStatusItem::chooseAction(World& world, int entry) const {
  if (entry != 0) return menuAction(entry);
  const StatusItemData* row = data();
  // Without a row the item still answers Consumed, so it is used up with no effect.
  if (row == nullptr) return CharacterAction::Consumed;
  if (world.host != nullptr) world.host->writeMessage(row->name + std::string("を使った"));
  // The status lasts the row's frames.
  if (world.player != nullptr) world.player->applyStatus(row->status, row->frames);
  return CharacterAction::Consumed;
}

std::shared_ptr<AttackDataList> PotStatusItem::makeAttack(int isPlayer, BattleUnit* /*thrower*/) {
  auto list = std::make_shared<AttackDataList>();
  const StatusItemData* row = data();
  if (row == nullptr) return list;
  list->assign(new AttackData{static_cast<double>(row->status), 10.0, isPlayer | AttackFlag::Status | 0x8,
                              row->frames, -1},
               1, AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
  return list;
}

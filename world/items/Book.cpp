/*
 * Backs the spell-book item: its menu reads, throws and puts down or picks up; reading writes a
 * line and answers Read, and castAt turns the book's row into an attack effect in the world's
 * effect pool.
 */
#include "world/items/Book.h"

#include <cstddef>
#include <utility>

#include "frame/ResourceCatalog.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/effects/BombA_Attack.h"
#include "world/effects/EffectPool.h"
#include "world/effects/Thnder.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleUnit.h"

void Book::loadSound() { sound.load(resource(AssetId::HitSound)); }

void Book::loadIcon() { icon.load(resource(AssetId::BookIcon)); }

const BookItemData* Book::data() const {
  // A row only when the id's category is the book category and its row lies in the table; else
  // null, which castAt treats as no spell.
  const auto table = BookTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kBookCategory && row < table.size() ? &table[row] : nullptr;
}

std::vector<std::string> Book::actionNames() const { return {"読む", "投げる", onFloor ? "拾う" : "置く"}; }

CharacterAction Book::menuAction(int entry) const {
  return entry == 0 ? CharacterAction::Read : ItemSauce::menuAction(entry);
}

CharacterAction Book::chooseAction(World& world, int entry) const {
  // The line is written only for entry 0 and only with a host; the action is answered either way.
  if (entry == 0 && world.host != nullptr) world.host->writeMessage(name() + "を読んだ");
  return menuAction(entry);
}

std::shared_ptr<AttackDataList> Book::makeAttack(int isPlayer, BattleUnit* /*thrower*/) {
  auto list = std::make_shared<AttackDataList>();
  list->assign(new AttackData{1.0, 10.0, isPlayer | AttackFlag::Fixed | 0x10008, 30, 0}, 1,
               AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
  return list;
}

void Book::castAt(World& world, double x, double y, std::shared_ptr<BattleUnit> caster) const {
  const BookItemData* row = data();
  if (row == nullptr || world.effects == nullptr) return;
  // Only the two spell ids cast; any other book with a row does nothing.
  if (id != kFireBook && id != kThunderBook) return;
  UnitEffectSlot* slot = world.effects->allocUnitEffectSlot();
  if (slot == nullptr) return;
  // The row's radius becomes the effect's reach and its attack the effect's attack.
  const double reach = row->radius;
  if (id == kFireBook) {
    *slot = std::make_unique<BombA_Attack>(world, x, y, reach, std::move(caster), row->attack);
  } else {
    *slot = std::make_unique<Thnder>(world, true, x, y, reach, std::move(caster), row->attack);
  }
}

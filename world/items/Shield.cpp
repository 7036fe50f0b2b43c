#include "world/items/Shield.h"

#include <cstddef>

#include "frame/ResourceCatalog.h"
#include "world/effects/EffectPool.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"

namespace {

// Tag bits of a thrown shield beside the player bit; they change nothing in
// battle.
constexpr int kThrownShieldTag = 0x10008;
constexpr double kThrownAccuracy = 10.0;
// The stun of a hit.
constexpr int kStunFrames = 30;

}  // namespace

const EquipItemData* Shield::data() const {
  const auto table = ShieldTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  return itemCategory(id) == kShieldCategory && row < table.size() ? &table[row] : nullptr;
}

std::shared_ptr<AttackDataList> Shield::makeAttack(int isPlayer, BattleUnit* /*thrower*/) {
  auto list = std::make_shared<AttackDataList>();
  list->assign(new AttackData{static_cast<double>(static_cast<int>(statBonus(kDef))), kThrownAccuracy,
                              isPlayer | kThrownShieldTag, kStunFrames, EffectPool::kSlash},
               1, AttackDataList::kNeverStop, AttackDataList::kOwnsOne);
  return list;
}

void Shield::loadIcon() { icon.load(resource(AssetId::ShieldIcon)); }


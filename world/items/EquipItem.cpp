/*
 * Serves swords and shields alike: menu entries and actions by worn or floor state, the sort key
 * that puts worn items first, bonuses and info text from the item's row, and the sheet drawn in
 * the holder's hand. onEquip and onUnequip bracket that drawing: the sheet loads at the first
 * drawEquipped between them and unloads on taking off.
 */
#include "world/items/EquipItem.h"

#include <numbers>
#include <sstream>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "world/IWorldHost.h"
#include "world/World.h"

namespace {

// The hit factor × 256 that changes nothing.
constexpr int kPlainHit = 256;

}  // namespace

EquipItem::~EquipItem() {
  sound.unload();
  sheet.unload();
}

void EquipItem::loadSound() { sound.load(resource(AssetId::HitSound)); }

// Example: id 2048 gives 524288 unworn and (65536 + 2048) × 256 = 17301504 worn, above any unworn
// item with an id below 65536.
int EquipItem::sortKey() const { return ((equipped ? 1 : 0) * 65536 + id) * 256; }

std::vector<std::string> EquipItem::actionNames() const {
  if (equipped) return {"はずす", "投げる", "置く"};
  if (onFloor) return {"投げる", "拾う"};
  return {"装備", "投げる", "置く"};
}

CharacterAction EquipItem::menuAction(int entry) const {
  // The floor menu has no equip entry.
  if (onFloor) ++entry;
  if (entry == 0) {
    return itemCategory(id) == kSwordCategory ? CharacterAction::EquipWeapon : CharacterAction::EquipShield;
  }
  return ItemSauce::menuAction(entry);
}

double EquipItem::statBonus(int i) const {
  const EquipItemData* row = equipData();
  switch (i) {
    case kAtk: return row != nullptr ? row->atk : 0.0;
    case kDef: return row != nullptr ? row->def : 0.0;
    case kSpd: return row != nullptr ? row->spd / 256.0 : 0.0;
    // No row gives the neutral factor 1.0, as does a stored hit of 256.
    case kHit: return row != nullptr ? row->hit / 256.0 : 1.0;
    default: return 0.0;
  }
}

std::string EquipItem::statText() const {
  const EquipItemData* row = equipData();
  if (row == nullptr) return {};
  std::string text;
  if (row->atk != 0) text += "ATK:" + std::to_string(row->atk) + " ";
  if (row->def != 0) text += "DEF:" + std::to_string(row->def) + " ";
  if (row->spd != 0) {
    std::ostringstream spd;
    spd.imbue(std::locale::classic());
    // With the default format, precision 1 means one significant digit: spd 128 prints 0.5; the
    // classic locale keeps the '.'.
    spd.precision(1);
    spd << row->spd / 256.0;
    text += "SPD:" + spd.str() + " ";
  }
  if (row->hit != kPlainHit) {
    // The change in percent, to the nearest integer with halves away from 0.
    const int change = 100 * row->hit - 100 * kPlainHit;
    // Division truncates toward 0, so adding or taking half of 256 first rounds away from 0: hit
    // 300 gives (4400 + 128) / 256 = 17, hit 200 gives (-5600 - 128) / 256 = -22.
    const int percent = (row->hit > kPlainHit ? change + kPlainHit / 2 : change - kPlainHit / 2) / kPlainHit;
    text += "HIT:" + std::to_string(percent) + " ";
  }
  return text;
}

void EquipItem::writeInfo(World& world, const std::string& first) const {
  const EquipItemData* row = equipData();
  if (world.host == nullptr || row == nullptr) return;
  world.host->clearInfo();
  world.host->setInfoLine(first);
  for (const char* line : row->lines) world.host->setInfoLine(line);
}

void EquipItem::showInfo(World& world) const {
  const EquipItemData* row = equipData();
  if (row == nullptr) return;
  writeInfo(world, statText() + row->subtitle);
}

void EquipItem::onUnequip() {
  inHand_ = false;
  sheet.unload();
}

void EquipItem::drawEquipped(const ScreenContext& context, int cell, double x, double y, int offsetX, int offsetY,
                             double angle, bool mirror, bool flip) {
  if (!inHand_) return;
  if (!sheet.loaded) {
    const EquipItemData* row = equipData();
    // Nothing to draw in an empty hand.
    if (row == nullptr || row->picture == EquipItemData::kNoPicture) return;
    sheet.loadGrid(resource(row->picture));
  }
  if (sheet.entry == nullptr) return;
  sheet.setChip(0, cell);
  double a = mirror ? -angle : angle;
  const int ox = mirror ? -offsetX : offsetX;
  if (flip) a += std::numbers::pi;
  const SheetGrid& grid = sheet.entry->grid;
  // The chip size is the grid cell on a sheet, else the whole texture; its half is the turning
  // centre.
  const int w = grid.isSheet() ? grid.cellWidth : sheet.width();
  const int h = grid.isSheet() ? grid.cellHeight : sheet.height();
  // The last argument is 1 when exactly one of mirror and flip is set.
  drawProjectedRotated(context, sheet, x, y, 0.0, ox, offsetY, w / 2, h / 2, a, mirror != flip ? 1 : 0);
}

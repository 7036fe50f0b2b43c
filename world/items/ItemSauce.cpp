/*
 * Base behaviour of every item instance. An instance holds only its id and finds everything else
 * through the definition row that data() looks up. It moves between a list state, where menuIcon
 * loads the icon on first use, and a floor state, which loads the sound and drops the icon.
 * Subclasses override the row lookup, assets, info text and attack. The base answers the throw and
 * put-down or pick-up menu codes, and an empty attack list.
 */
#include "world/items/ItemSauce.h"

#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/items/ItemData.h"
#include "world/units/AttackDataList.h"

ItemSauce::ItemSauce(ItemId itemId) : id(itemId) {}

// An empty record gives id -1 instead of reading past the span.
ItemSauce::ItemSauce(std::span<const std::int32_t> record) : id(record.empty() ? -1 : record.front()) {}

// Both assets are unloaded whichever state the instance is in.
ItemSauce::~ItemSauce() {
  icon.unload();
  sound.unload();
}

void ItemSauce::releaseSound() { sound.unload(); }

void ItemSauce::releaseIcon() { icon.unload(); }

DX_Texture& ItemSauce::menuIcon() {
  // On the floor nothing is loaded, so the returned texture has nothing to draw.
  if (!onFloor && !icon.loaded) loadIcon();
  return icon;
}

int ItemSauce::writeRecord(std::span<std::int32_t> out) const {
  out.front() = id;
  return kRecordBytes;
}

const ItemData* ItemSauce::data() const {
  const auto table = HpPotionTable();
  const auto row = static_cast<std::size_t>(itemRow(id));
  // A row outside the table answers null instead of indexing past it.
  return row < table.size() ? &table[row] : nullptr;
}

// Larger ids sort first: id 3 gives 768 and id 2 gives 512.
int ItemSauce::sortKey() const { return id * 256; }

std::string ItemSauce::name() const {
  const ItemData* row = data();
  return row != nullptr ? row->name : "";
}

std::vector<std::string> ItemSauce::actionNames() const {
  // The third label follows onFloor, matching the PickUp or PutDown code that menuAction answers.
  return {"使う", "投げる", onFloor ? "拾う" : "置く"};
}

void ItemSauce::showInfo(World& world) const {
  const ItemData* row = data();
  if (world.host == nullptr || row == nullptr) return;
  world.host->clearInfo();
  world.host->setInfoLine(row->subtitle);
  for (const char* line : row->lines) world.host->setInfoLine(line);
}

// Entry 0 (use, equip, read) is each kind's own; the base knows only throwing
// and putting down or picking up, and answers the latter for any other entry.
CharacterAction ItemSauce::menuAction(int entry) const {
  if (entry == 1) return CharacterAction::Throw;
  return onFloor ? CharacterAction::PickUp : CharacterAction::PutDown;
}

void ItemSauce::playSound() { sound.play(platform::PlayKind::Once); }

std::shared_ptr<AttackDataList> ItemSauce::makeAttack(int /*isPlayer*/, BattleUnit* /*thrower*/) {
  return std::make_shared<AttackDataList>();
}

void ItemSauce::releaseAttack(std::shared_ptr<AttackDataList>& list) { list.reset(); }

void ItemSauce::enterListState() {
  onFloor = false;
  releaseSound();
}

void ItemSauce::enterFloorState() {
  onFloor = true;
  loadSound();
  releaseIcon();
}

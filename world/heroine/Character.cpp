#include "world/heroine/Character.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "frame/Camera.h"
#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/effects/EfeRing.h"
#include "world/effects/EffectPool.h"
#include "world/effects/LvUpEffect.h"
#include "world/effects/MasicCircle.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/EquipPose.h"
#include "world/items/Book.h"
#include "world/items/EquipItem.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/ItemData.h"
#include "world/items/ItemList.h"
#include "world/items/Sword.h"
#include "world/monsters/MonsterList.h"
#include "world/units/AttackDataList.h"
#include "world/units/BattleResources.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr AssetId kBodyPicture = AssetId::HeroineSheet;

// The new game's heroine.
constexpr int kNewGameHp = 30;
constexpr double kNewGameAtk = 3.0;
constexpr double kNewGameDef = 3.0;
constexpr double kNewGameSpd = 4.0;
constexpr double kNewGameHit = 1.0;
constexpr int kNewGameNextLevelExp = 10;
constexpr ItemId kNewGameSword = 4097;
constexpr ItemId kNewGameShield = 2304;

// Levelling. Each level's EXP threshold grows from the one before; each
// level-up adds to a stat a draw of GetRandomUpTo(most), divided, plus a base.
constexpr double grownThreshold(int threshold) { return threshold * 1.1 + 10; }
constexpr int nextThreshold(int threshold) { return static_cast<int>(grownThreshold(threshold)); }
struct StatGain {
  int most;
  double divisor;
  double base;
  constexpr double largest() const { return most / divisor + base; }
};
constexpr StatGain kAtkGain{5, 10.0, 1.0};
constexpr int kFullDefGainLevel = 5;
constexpr StatGain kDefGain{5, 10.0, 1.0};
constexpr StatGain kEarlyDefGain{3, 10.0, 0.5};
constexpr StatGain kSpdGain{3, 20.0, 0.0};
double drawGain(const StatGain& gain) { return GetRandomUpTo(gain.most) / gain.divisor + gain.base; }

// The highest level and threshold play can reach: one more level-up would
// need a threshold past what an int holds.
struct TopLevel {
  int level;
  int threshold;
};
constexpr TopLevel kTopLevel = [] {
  TopLevel top{1, kNewGameNextLevelExp};
  while (grownThreshold(top.threshold) <= std::numeric_limits<int>::max()) {
    top.threshold = nextThreshold(top.threshold);
    ++top.level;
  }
  return top;
}();

// A base stat of a saved heroine lies between the new game's value and what
// every level-up to the top level could add to it (with one more level's
// room for rounding).
struct StatRange {
  double lowest;
  double highest;
};
constexpr StatRange statRange(double newGame, const StatGain& gain) {
  return {newGame, newGame + kTopLevel.level * gain.largest()};
}

// TP: the level-up reward, and the idle upkeep above and below the line.
constexpr double kTpRewardLine = 50.0;
constexpr double kTpReward = 15.0;
constexpr double kTpRewardFloor = 65.0;
constexpr double kUpkeepHigh = -0.006;
constexpr double kUpkeepLow = -0.004;
// Above this TP her attack grows with TP; at or below it, it is 3/4.
constexpr double kTpAttackLine = 70.0;

// Walking diagonally: each axis divided by this.
constexpr double kDiagonal = 1.414;

// Animations (end times in state frames).
constexpr int kStandStep = 16;
constexpr int kWalkFrames = 4;
constexpr int kWalkStep = 10;
constexpr std::array<int, 7> kWeaponSwing{6, 22, 28, 34, 40, 65, 91};
constexpr std::array<int, 4> kBareHandsSwing{32, 40, 48, 70};
constexpr std::array<int, 4> kThrowTimes{10, 14, 20, 30};
// The swing strikes at int(weight × this); its sound comes this much earlier.
constexpr double kHitFrameFactor = 35.0;
constexpr int kSwingSoundLead = 5;
// The equipping poses last this many state frames.
constexpr int kEquipFrames = 16;

// Reading: the dimming, the brightening after the spell, and the circle's
// fade once it is ended.
constexpr int kFullGray = 255;
constexpr int kDimDepth = 64;
constexpr int kBrightenFrames = 16;
constexpr int kCircleFadeFrames = 32;
constexpr int kCastRings = 3;

// The update-mask bit that lets only the heroine step while she aims.
constexpr int kAimMaskBit = 0x1;

// The swing's row: the weapon's own, else the bare hands' row 0.
const SwordData& swingRow(const EquipItem* weapon) {
  const auto* sword = dynamic_cast<const Sword*>(weapon);
  const SwordData* row = sword != nullptr ? sword->data() : nullptr;
  return row != nullptr ? *row : SwordTable()[0];
}

}  // namespace

// ---- Life and the save record ----

Character::Character(World& home, SaveRecord& record, double startX, double startY)
    : BattleUnit(home, startX, startY, kBodyRadius), bag(*this), record_(record) {
  bag.loadSounds();
  throwSound.load(resource(AssetId::ShootSound));
  castSound.load(resource(AssetId::MagicSound));
  castEndSound.load(resource(AssetId::Magic2Sound));
  sound.load(resource(AssetId::LevelUpSound));
  if (record_.hasPlayer()) {
    resetState();
    loadFromRecord();
  } else {
    initNewGame();
    record_.setHasPlayer(true);
    saveToRecord();
  }
}

// The host is not asked here: the scene may already be gone. The screen and
// the effect pool are only touched for a reading under way, and the pool
// only while it still holds her circle.
Character::~Character() {
  if (state == kCharacterCast) breakReading();
  magicCircle = nullptr;
  saveToRecord();
  bag.clear();
  bag.releaseSounds();
  throwSound.unload();
  castSound.unload();
  castEndSound.unload();
  sound.unload();
  hud.release();
  bodySheet.unload();
  sprite = nullptr;
}

void Character::initNewGame() {
  if (state == kCharacterCast) breakReading();
  resetDefaults();
  hurtTimer = 0;
  castTime = 0;
  setState(kCharacterIdle);
  hp = kNewGameHp;
  maxHp = kNewGameHp;
  exp = 0;
  totalExp = 0;
  tp = kMaxTp;
  aim.aiming = false;
  atk = kNewGameAtk;
  def = kNewGameDef;
  level = 1;
  nextLevelExp = kNewGameNextLevelExp;
  spd = kNewGameSpd;
  hit = kNewGameHit;

  // Bare hands off, every bag item deleted; then the sword and the shield,
  // worn, in places 0 and 1.
  bag.clear();
  for (ItemId id : {kNewGameSword, kNewGameShield}) {
    std::unique_ptr<ItemSauce> item = createItem(world, id);
    if (item != nullptr) bag.items.push_back(std::move(item));
  }
  bag.wearWeapon(0);
  bag.wearShield(1);
}

void Character::loadFromRecord() {
  bag.clear();
  maxHp = record_.maxHp;
  hp = record_.hp;
  tp = record_.tp;
  level = record_.level;
  totalExp = record_.totalExp;
  exp = record_.exp;
  nextLevelExp = record_.expToNext;
  atk = record_.atk;
  def = record_.def;
  spd = record_.spd;
  hit = record_.hit;
  loadItemList(bag.items, record_.bag, CharacterBag::kCapacity);
  // An index that names no bag item, or one of the wrong kind, leaves her
  // bare-handed or without a shield.
  bag.wearWeapon(record_.weaponIndex);
  bag.wearShield(record_.shieldIndex);
}

void Character::saveToRecord() {
  record_.maxHp = maxHp;
  record_.hp = static_cast<std::int32_t>(hp);
  record_.tp = tp;
  record_.level = level;
  record_.totalExp = totalExp;
  record_.exp = exp;
  record_.expToNext = nextLevelExp;
  record_.atk = atk;
  record_.def = def;
  record_.spd = spd;
  record_.hit = hit;
  saveItemList(bag.items, record_.bag);
  record_.weaponIndex = bag.weaponIndex();
  record_.shieldIndex = bag.shieldIndex();
}

namespace {

std::string shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
std::string shown(std::int32_t value) { return std::to_string(value); }

// Clamps a field into lowest..highest and tells it in `mends`; `range` says
// the range in words.
template <typename T>
void clampField(T& field, T lowest, T highest, const std::string& name, const std::string& range,
                std::vector<std::string>& mends) {
  if (field >= lowest && field <= highest) return;
  const T clamped = field < lowest ? lowest : highest;
  mends.push_back(name + " " + shown(field) + ", " + range + "; it is read as " + shown(clamped));
  field = clamped;
}
template <typename T>
void clampField(T& field, T lowest, T highest, const std::string& name, std::vector<std::string>& mends) {
  clampField(field, lowest, highest, name, "outside " + shown(lowest) + "-" + shown(highest), mends);
}

}  // namespace

std::string Character::checkRecord(SaveRecord& record, std::vector<std::string>& mends) {
  // A record without a heroine gets a new one; its player area is never read.
  if (!record.hasPlayer()) return {};

  // What play cannot give her and no clamp could mend without taking what
  // she earned: such a record is damaged.
  for (const auto& [name, value] : {std::pair{"TP", record.tp}, std::pair{"ATK", record.atk},
                                    std::pair{"DEF", record.def}, std::pair{"SPD", record.spd},
                                    std::pair{"HIT", record.hit}}) {
    if (!std::isfinite(value)) return std::string(name) + " " + shown(value);
  }
  if (record.maxHp < 1) return "max HP " + std::to_string(record.maxHp);
  if (record.level < 1 || record.level > kTopLevel.level) return "level " + std::to_string(record.level);
  if (record.expToNext < 1 || record.expToNext > kTopLevel.threshold) {
    return "next-level EXP " + std::to_string(record.expToNext);
  }
  // Play levels her up as soon as her EXP reaches the threshold.
  if (record.exp >= record.expToNext) {
    return "EXP " + std::to_string(record.exp) + " of a level that ends at " +
           std::to_string(record.expToNext);
  }

  // Past their range only: a clamp gives back at least what she earned.
  clampField(record.tp, 0.0, kMaxTp, "TP", mends);
  // HP at or below 0 is a heroine who fell as the game ended: she falls again.
  clampField(record.hp, std::numeric_limits<std::int32_t>::min(), record.maxHp, "HP",
             "above the maximum HP " + shown(record.maxHp), mends);
  clampField(record.exp, 0, record.expToNext - 1, "EXP", mends);
  clampField(record.totalExp, record.exp, std::numeric_limits<std::int32_t>::max(), "total EXP",
             "below the EXP " + shown(record.exp) + " of her level", mends);
  const struct {
    const char* name;
    double& value;
    StatRange range;
  } stats[] = {
      {"ATK", record.atk, statRange(kNewGameAtk, kAtkGain)},
      {"DEF", record.def, statRange(kNewGameDef, kDefGain)},
      {"SPD", record.spd, statRange(kNewGameSpd, kSpdGain)},
      {"HIT", record.hit, statRange(kNewGameHit, StatGain{0, 1.0, 0.0})},
  };
  for (const auto& stat : stats) {
    clampField(stat.value, stat.range.lowest, stat.range.highest, stat.name, mends);
  }
  return {};
}

void Character::resetState() {
  // Whatever she was doing ends cleanly: the reading with the brightness
  // and the circle, the aim with the scene's mask bit.
  if (state == kCharacterCast || magicCircle != nullptr) breakReading();
  cancelAim();
  tint = UnitTint{};
  noticeTimer = 0;
  std::fill(std::begin(statusTimers), std::end(statusTimers), 0);
  hurtTimer = 0;
  castTime = 0;
  setState(kCharacterIdle);
  tp = kMaxTp;
  hp = maxHp;
}

// ---- Stats ----

double Character::equipBonus(int i) const {
  double bonus = bag.weapon != nullptr ? bag.weapon->statBonus(i) : 0.0;
  if (bag.shield != nullptr) bonus += bag.shield->statBonus(i);
  return bonus;
}

double Character::attackPower() const {
  const double factor = tp > kTpAttackLine ? tp / 90.0 : 0.75;
  return baseAttack() * factor;
}

double Character::baseAttack() const { return atk + equipBonus(EquipItem::kAtk); }
double Character::defence() const { return def + equipBonus(EquipItem::kDef); }
double Character::speed() const { return spd + equipBonus(EquipItem::kSpd); }
double Character::hitRate() const { return hit + equipBonus(EquipItem::kHit); }

// ---- EXP, levels, TP ----

void Character::gainExp(int amount, bool /*report*/) {
  if (amount == 0) return;
  exp += amount;
  totalExp += amount;
  writeMessage(std::to_string(amount) + "ポイントの経験値を得た");
  if (exp >= nextLevelExp) levelUp();
  const double d = level < 8 ? 2.0 * level + 4 : static_cast<double>(level) * level;
  changeTp(4.0 * amount / d, false);
}

void Character::levelUp() {
  const int oldLevel = level;
  const int oldMaxHp = maxHp;
  const int oldAtk = static_cast<int>(atk);
  const int oldDef = static_cast<int>(def);
  const int oldSpd = static_cast<int>(spd);

  if (tp > kTpRewardLine) {
    changeTp(kTpReward, false);
  } else {
    changeTp(kTpRewardFloor - tp, false);
  }

  // A threshold that cannot grow (a damaged record) stops after one level.
  do {
    level += 1;
    exp -= nextLevelExp;
    nextLevelExp = nextThreshold(nextLevelExp);
    const int r = GetRandomUpTo(10);
    const double hpGain = level + r / 10.0;
    maxHp = static_cast<int>(maxHp + hpGain);
    hp += hpGain;
    atk += drawGain(kAtkGain);
    def += drawGain(level >= kFullDefGainLevel ? kDefGain : kEarlyDefGain);
    spd += drawGain(kSpdGain);
  } while (exp >= nextLevelExp && nextLevelExp > 0);
  // Her HP gains keep their fractions while the maximum drops them, so over
  // several levels the HP would stand above the maximum.
  if (hp > maxHp) hp = maxHp;

  writeMessage("LvUp!!  Lv:+" + std::to_string(level - oldLevel));
  writeMessage("HP:+" + std::to_string(maxHp - oldMaxHp) + "/ATK:+" + std::to_string(static_cast<int>(atk) - oldAtk) +
               "/DEF:+" + std::to_string(static_cast<int>(def) - oldDef) + "/SPD:+" +
               std::to_string(static_cast<int>(spd) - oldSpd));
  sound.play(platform::PlayKind::Once);
  if (world.effects != nullptr && world.floorMap != nullptr) {
    if (UnitEffectSlot* slot = world.effects->allocUnitEffectSlot()) *slot = std::make_unique<LvUpEffect>(world, x, y);
  }
}

void Character::changeTp(double amount, bool report) {
  const double old = tp;
  tp += amount;
  if (tp > kMaxTp) tp = kMaxTp;
  if (tp < 0) tp = 0;
  if (!report) return;
  if (amount > 0) {
    if (world.battleResources != nullptr) world.battleResources->cure.play(platform::PlayKind::Once);
    writeMessage("TPが" + std::to_string(static_cast<int>(tp) - static_cast<int>(old)) + "ポイント回復した");
  } else {
    writeMessage("TPが" + std::to_string(static_cast<int>(old) - static_cast<int>(tp)) + "ポイント下がった");
  }
}

// ---- Action states ----

int Character::setState(int s) {
  if (s >= kCharacterIdle && s <= kCharacterAsleep) return BattleUnit::setState(s);
  switch (s) {
    case kCharacterThrow:
      enterThrow();
      break;
    case kCharacterCast:
      enterCast();
      break;
    case kCharacterEquipWeapon:
      enterEquipWeapon();
      break;
    case kCharacterEquipShield:
      enterEquipShield();
      break;
    default:
      return -1;
  }
  state = s;
  stateFrame = 0;
  return 0;
}

int Character::updateState() {
  switch (state) {
    case kCharacterThrow:
      return updateThrow();
    case kCharacterCast:
      return updateCast();
    case kCharacterEquipWeapon:
      return updateEquipWeapon();
    case kCharacterEquipShield:
      return updateEquipShield();
    default:
      return BattleUnit::updateState();
  }
}

int Character::enterIdle() {
  setAnimation(1, kStandRow, kStandStep, 0);
  return 0;
}

int Character::enterAttack() {
  const SwordData& row = swingRow(bag.weapon);
  const double weight = row.weight;
  if (bag.weapon != &bag.bareHands) {
    setAnimationScaled(kSwingRow, kWeaponSwing, weight, static_cast<int>(kWeaponSwing.size()));
  } else {
    setAnimationScaled(kBlowRow, kBareHandsSwing, weight, static_cast<int>(kBareHandsSwing.size()));
  }
  hitFrame = static_cast<int>(weight * kHitFrameFactor);
  return 0;
}

int Character::enterHurt() {
  if (isAlive() && (state == kCharacterAttack || state == kCharacterThrow)) return 1;
  // A blow (or her fall) during a reading breaks it.
  if (state == kCharacterCast) breakReading();
  if (aim.aiming) cancelAim();
  setAnimation(1, isAlive() ? kStaggerRow : kLyingRow, kStandStep, 0);
  return 0;
}

int Character::enterAsleep() {
  setAnimation(1, kLyingRow, kStandStep, 0);
  return 0;
}

int Character::setStandPose() {
  setAnimation(1, kStandRow, kStandStep, 0);
  return 1;
}

int Character::updateIdle() {
  // TP upkeep, with a slow heal while TP is high.
  if (tp > kTpRewardLine) {
    changeTp(kUpkeepHigh, false);
    heal(maxHp / 4096.0, false);
  } else {
    changeTp(kUpkeepLow, false);
  }

  const double s = speed();
  double stepX = 0;
  double stepY = 0;
  if (isHeld(GameButton::Down)) stepY = s;
  if (isHeld(GameButton::Left)) stepX = -s;
  if (isHeld(GameButton::Right)) stepX += s;
  if (isHeld(GameButton::Up)) stepY -= s;
  const bool still = stepX == 0 && stepY == 0;
  if (stepX != 0 && stepY != 0) {
    stepX /= kDiagonal;
    stepY /= kDiagonal;
  }
  // Turned by the camera, so that Up walks away from it.
  const double sinYaw = world.camera != nullptr ? world.camera->sinYaw : 0.0;
  const double cosYaw = world.camera != nullptr ? world.camera->cosYaw : 1.0;
  move(stepX * cosYaw - stepY * sinYaw, stepX * sinYaw + stepY * cosYaw);

  if (still) {
    stateFrame = 0;
    setAnimation(1, kStandRow, kStandStep, 0);
  } else if (stateFrame == 1) {
    setAnimation(kWalkFrames, kWalkRow, kWalkStep, 0);
  }

  if (isHeld(GameButton::Decide)) setState(kCharacterAttack);
  if (isTrigger(GameButton::Menu) && world.host != nullptr) world.host->openDungeonMenu();
  bag.scanPickUp();
  return 1;
}

int Character::updateAttack() {
  auto* sword = dynamic_cast<Sword*>(bag.weapon);
  if (stateFrame == hitFrame - kSwingSoundLead && sword != nullptr) sword->swingSound.play(platform::PlayKind::Once);
  if (stateFrame == hitFrame) {
    if (sword != nullptr) strike(*sword);
    return 0;
  }
  if (animation.empty() || stateFrame >= animation.back().endTime) {
    setState(kCharacterIdle);
    return 1;
  }
  return 0;
}

void Character::strike(Sword& sword) {
  const SwordData& row = swingRow(&sword);
  std::shared_ptr<AttackDataList> list = sword.makeSwingAttack(attackPower(), hitRate(), AttackFlag::ByPlayer);
  if (world.monsters != nullptr) {
    const double bladeX = x + row.distance * std::cos(facing);
    const double bladeY = y - row.distance * std::sin(facing);
    const int sum = world.monsters->attackAll(row.pierce, nullptr, bladeX, bladeY, row.range, list);
    if (sum != 0) {
      sword.playSound();
      gainExp(sum, true);
    }
  }
  sword.restoreSwingAttack();
}

int Character::updateHurt() {
  // Fallen, she stays down; the dungeon mode sees the defeat.
  if (!isAlive()) return 0;
  if (hurtTimer == 0) {
    setState(kCharacterIdle);
    return 1;
  }
  --hurtTimer;
  return 0;
}

int Character::enterThrow() { return 0; }

int Character::enterCast() {
  setAnimation(1, kReadRow, kStandStep, 0);
  finishCircle();
  if (world.effects != nullptr) {
    if (EffectSlot* slot = world.effects->allocEffectSlot()) {
      auto circle = std::make_unique<MasicCircle>(x, y);
      circle->growTime = castTime;
      magicCircle = circle.get();
      *slot = std::move(circle);
    }
  }
  return 0;
}

int Character::enterEquipWeapon() {
  setAnimation(1, kEquipWeaponRow, kStandStep, 0);
  return 0;
}

int Character::enterEquipShield() {
  setAnimation(1, kEquipShieldRow, kStandStep, 0);
  return 0;
}

int Character::updateThrow() {
  if (aim.aiming) {
    --stateFrame;
    return 0;
  }
  if (stateFrame == 1) {
    if (!aim.confirmed) {
      setState(kCharacterIdle);
      return 1;
    }
    setAnimationTimes(static_cast<int>(kThrowTimes.size()), kBlowRow, kThrowTimes);
    facing = aim.angle;
  }
  if (stateFrame == kThrowTimes[1]) releaseThrow();
  if (stateFrame >= kThrowTimes.back()) {
    setState(kCharacterIdle);
    return 1;
  }
  return 0;
}

void Character::releaseThrow() {
  ItemSauce* item = bag.getItem(actionItem);
  // The item has gone meanwhile, or there is no floor to throw it onto:
  // nothing is thrown.
  if (item == nullptr || world.floorItems == nullptr) return;
  const std::string name = item->name();
  if (actionItem >= 0) {
    // A worn item never leaves the bag while worn.
    if (item == bag.weapon) bag.wearWeapon(-1);
    if (item == bag.shield) bag.wearShield(-1);
    auto& place = bag.items[static_cast<std::size_t>(actionItem)];
    // A full floor keeps the item in the bag and says so itself: nothing flies.
    if (!world.floorItems->launchFromBag(place, this, x, y, aim.angle)) return;
    bag.items.erase(bag.items.begin() + actionItem);
  } else {
    // The floor table tells the bag to forget the item as it lets it go.
    Item* floorItem = bag.noticedItems[static_cast<std::size_t>(-1 - actionItem)];
    world.floorItems->launch(*floorItem, this, aim.angle);
  }
  writeMessage(name + "を投げた");
  throwSound.play(platform::PlayKind::Once);
}

int Character::updateCast() {
  const int c = castTime;
  const int f = stateFrame;
  if (f == 1) castSound.play(platform::PlayKind::Once);
  if (f < c) {
    setScreenGray(kFullGray - (kDimDepth * f) / c);
    return 0;
  }
  if (f == c) {
    castEndSound.play(platform::PlayKind::Once);
    if (world.effects != nullptr && world.floorMap != nullptr) {
      for (int i = 0; i < kCastRings; ++i) {
        if (UnitEffectSlot* slot = world.effects->allocUnitEffectSlot()) *slot = std::make_unique<EfeRing>(world, x, y);
      }
    }
    const BookItemData* row = bookRow(actionItem);
    if (row == nullptr) {
      // The book has gone meanwhile: nothing is cast.
      breakReading();
      setState(kCharacterIdle);
      return 1;
    }
    startAiming(row->aimMode, row->radius, row->minDistance, row->maxDistance, actionItem);
    setAnimation(1, kAimSpellRow, kStandStep, 0);
    return 0;
  }
  if (f == c + 1) {
    if (aim.aiming) {
      --stateFrame;
      return 0;
    }
    finishCircle();
    if (aim.confirmed) {
      const auto* book = dynamic_cast<const Book*>(bag.getItem(actionItem));
      if (book != nullptr) {
        const FloorPoint target = aim.target(x, y);
        book->castAt(world, target.x, target.y, weak_from_this().lock());
      }
      return 0;
    }
    setScreenGray(kFullGray);
    setState(kCharacterIdle);
    return 1;
  }
  if (f < c + kBrightenFrames) {
    setScreenGray(kFullGray - kDimDepth + (kDimDepth * (f - c)) / kBrightenFrames);
    return 0;
  }
  setScreenGray(kFullGray);
  setState(kCharacterIdle);
  return 1;
}

int Character::updateEquipWeapon() {
  if (stateFrame < kEquipFrames) return 0;
  setState(kCharacterIdle);
  return 1;
}

int Character::updateEquipShield() { return updateEquipWeapon(); }

// ---- Aiming and reading ----

void Character::startAiming(int mode, double targetRadius, double distance, double maxDistance, int item) {
  actionItem = item;
  aim.start(mode, facing, targetRadius, distance, maxDistance);
  if (world.host != nullptr) world.host->setUpdateMask(kAimMaskBit);
}

void Character::updateAiming() {
  const double sinYaw = world.camera != nullptr ? world.camera->sinYaw : 0.0;
  const double cosYaw = world.camera != nullptr ? world.camera->cosYaw : 1.0;
  if (aim.step(AimInput::fromDevices(), sinYaw, cosYaw) && world.host != nullptr) {
    world.host->clearUpdateMask(kAimMaskBit);
  }
}

void Character::startReading(int item) {
  const BookItemData* row = bookRow(item);
  if (row == nullptr) return;
  actionItem = item;
  castTime = row->castTime;
  setState(kCharacterCast);
}

const BookItemData* Character::bookRow(int item) const {
  const auto* book = dynamic_cast<const Book*>(bag.getItem(item));
  return book != nullptr ? book->data() : nullptr;
}

// ---- Drawing ----

void Character::addPictures(std::vector<const ResourceEntry*>& out) {
  out.push_back(&resource(kBodyPicture));
  CharacterHud::addPictures(out);
}

void Character::draw(ScreenContext& context) {
  if (!bodySheet.loaded) {
    bodySheet.loadGrid(resource(kBodyPicture));
    sprite = &bodySheet;
  }
  if (sprite == nullptr) return;
  SetBlendMode(platform::BlendMode::None, 255);
  context.resetBright();

  const int dir = viewDirection(context.camera.yaw);
  const int view = dir / 2;
  const bool mirrored = dir % 2 == 1;
  const int pose = animation.empty() ? kStandRow : std::clamp(animation[animIndex].cell, 0, kPoseRows - 1);
  sprite->setChip(view, pose);

  const EquipPose& weaponPose = weaponPoseTable()[static_cast<std::size_t>(pose)][static_cast<std::size_t>(view)];
  const EquipPose& shieldPose = shieldPoseTable()[static_cast<std::size_t>(pose)][static_cast<std::size_t>(view)];
  auto drawHeld = [&](EquipItem* item, const EquipPose& p) {
    if (item == nullptr) return;
    item->drawEquipped(context, p.cell, x, y, p.dx, p.dy, p.angle * kPi / 180, mirrored, p.flip != 0);
  };
  if (shieldPose.order == 1) drawHeld(bag.shield, shieldPose);
  if (weaponPose.order == 1) drawHeld(bag.weapon, weaponPose);
  drawWithStatus(context);
  if (weaponPose.order == 0) drawHeld(bag.weapon, weaponPose);
  if (shieldPose.order == 0) drawHeld(bag.shield, shieldPose);

  aim.draw(context, x, y, world.unitShadow);
}

void Character::drawHud(ScreenContext& context) {
  HudValues values;
  values.hp = hp;
  values.maxHp = maxHp;
  values.level = level;
  values.attack = baseAttack();
  values.defence = defence();
  values.exp = exp;
  values.nextLevelExp = nextLevelExp;
  values.tp = tp;
  values.dungeonName = world.dungeon != nullptr ? world.dungeon->name() : std::string();
  values.floor = world.floorMap != nullptr ? world.floorMap->floor : 0;
  hud.draw(context, values);
}

// ---- Helpers ----

void Character::breakReading() {
  setScreenGray(kFullGray);
  finishCircle();
}

void Character::finishCircle() {
  if (MasicCircle* circle = liveMagicCircle()) {
    circle->lifetime = circle->frame + kCircleFadeFrames;
    circle->growTime = circle->frame;
  }
  magicCircle = nullptr;
}

void Character::cancelAim() {
  aim.aiming = false;
  aim.confirmed = false;
  if (world.host != nullptr) world.host->clearUpdateMask(kAimMaskBit);
}

MasicCircle* Character::liveMagicCircle() const {
  if (magicCircle == nullptr || world.effects == nullptr) return nullptr;
  for (const EffectSlot& slot : world.effects->effects) {
    if (slot.get() == magicCircle) return dynamic_cast<MasicCircle*>(slot.get());
  }
  return nullptr;
}

void Character::setScreenGray(int gray) const {
  if (world.screen != nullptr) world.screen->setBaseGray(gray);
}

void Character::writeMessage(const std::string& line) const {
  if (world.host != nullptr) world.host->writeMessage(line);
}

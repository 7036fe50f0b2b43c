// Any bytes as a save file continued as the game continues one (with the
// world's check): either a record that keeps the loader's guarantees or a new
// game with the file marked damaged. The record is then loaded into a world
// (the heroine with her bag and equipment, the barn) and written back, which
// gives the loaded record again apart from the documented mends of the lists
// (an id that names no item is skipped, a bag past its capacity is cut, a
// worn index of the wrong kind unequips); and a record the game wrote that
// way loads and is written again byte for byte.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frame/Camera.h"
#include "frame/SaveData.h"
#include "fuzz/FuzzCheck.h"
#include "world/SavedGame.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/EquipItem.h"
#include "world/items/ItemList.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"

namespace {

using Bytes = std::array<std::uint8_t, SaveRecord::kSize>;

// A little-endian field read straight from the bytes, apart from the loader.
std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}
std::int32_t fieldAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::int32_t>(u32At(bytes, at));
}
double doubleAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::bit_cast<double>(u32At(bytes, at) | static_cast<std::uint64_t>(u32At(bytes, at + 4)) << 32);
}

constexpr std::size_t kLocationAt = 4;
constexpr std::size_t kFloorAt = 8;
constexpr std::size_t kFlagsAt = 20;
constexpr std::size_t kMaxHpAt = 1044;
constexpr std::size_t kLevelAt = 1060;
constexpr std::size_t kExpToNextAt = 1072;
constexpr std::size_t kBagAt = 1108;
constexpr std::size_t kWeaponIndexAt = 9300;
constexpr std::size_t kShieldIndexAt = 9304;
constexpr std::size_t kPlayerSpareAt = 9308;
constexpr std::size_t kBarnAt = 17428;
constexpr std::size_t kScoresAt = 33812;
constexpr std::array<std::size_t, 5> kStatsAt{1052, 1076, 1084, 1092, 1100};  // TP, ATK, DEF, SPD, HIT

int lastFloorOf(int location) {
  if (location == 0) return 999;  // the village: where any run ended
  DungeonInfo dungeon;
  dungeon.id = location;
  return dungeon.facts() != nullptr ? dungeon.facts()->lastFloor : 0;
}

// What can never be a game's, read apart from the loader: a short file,
// another format, a place off the map, or a heroine whose stats are no
// numbers or who has no HP, level or threshold at all.
bool cannotBeAGame(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < SaveRecord::kSize) return true;
  const std::int32_t floor = fieldAt(bytes, kFloorAt);
  if (fieldAt(bytes, 0) != SaveRecord::kFormatTag || floor < 1 ||
      floor > lastFloorOf(fieldAt(bytes, kLocationAt))) {
    return true;
  }
  if (bytes[kFlagsAt] == 0) return false;  // no heroine: her area is not read
  const bool notANumber = std::any_of(kStatsAt.begin(), kStatsAt.end(),
                                      [&](std::size_t at) { return !std::isfinite(doubleAt(bytes, at)); });
  return notANumber || fieldAt(bytes, kMaxHpAt) < 1 || fieldAt(bytes, kLevelAt) < 1 ||
         fieldAt(bytes, kExpToNextAt) < 1;
}

void checkGuarantees(const SaveRecord& record) {
  FUZZ_CHECK(record.formatTag == SaveRecord::kFormatTag);
  FUZZ_CHECK(record.location >= 0 && record.location <= 4);
  FUZZ_CHECK(record.floor >= 1 && record.floor <= lastFloorOf(record.location));
  FUZZ_CHECK(record.maxStartFloor >= 1 && record.maxStartFloor <= lastFloorOf(4));
  const auto bag = record.readBag();
  FUZZ_CHECK(bag.size() <= SaveRecord::kMaxBagItems);
  FUZZ_CHECK(record.readBarn().size() <= SaveRecord::kMaxBarnItems);
  for (const std::int32_t index : {record.weaponIndex, record.shieldIndex}) {
    FUZZ_CHECK(index == -1 || (index >= 0 && static_cast<std::size_t>(index) < bag.size()));
  }
  if (!record.hasPlayer()) return;
  for (const double stat : {record.tp, record.atk, record.def, record.spd, record.hit})
    FUZZ_CHECK(std::isfinite(stat));
  FUZZ_CHECK(record.tp >= 0 && record.tp <= Character::kMaxTp);
  FUZZ_CHECK(record.maxHp >= 1 && record.hp <= record.maxHp);
  FUZZ_CHECK(record.level >= 1);
  FUZZ_CHECK(record.expToNext >= 1 && record.exp >= 0 && record.exp < record.expToNext);
  FUZZ_CHECK(record.totalExp >= record.exp);
  FUZZ_CHECK(record.atk >= 3 && record.def >= 3 && record.spd >= 4 && record.hit == 1);
}

// The heroine as the loaded record makes her, within what she may hold.
void checkHeroine(const Character& heroine) {
  FUZZ_CHECK(heroine.bag.items.size() <= CharacterBag::kCapacity);
  const auto inBag = [&](const EquipItem* item) {
    return std::any_of(heroine.bag.items.begin(), heroine.bag.items.end(),
                       [&](const auto& held) { return held.get() == item; });
  };
  FUZZ_CHECK(heroine.bag.weapon != nullptr);
  FUZZ_CHECK(dynamic_cast<const Sword*>(heroine.bag.weapon) != nullptr);
  FUZZ_CHECK(heroine.bag.weaponIndex() == -1 || inBag(heroine.bag.weapon));
  FUZZ_CHECK(heroine.bag.shield == nullptr ||
             (dynamic_cast<const Shield*>(heroine.bag.shield) != nullptr && inBag(heroine.bag.shield)));
  for (const double value : {heroine.attackPower(), heroine.defence(), heroine.speed(), heroine.hitRate()}) {
    FUZZ_CHECK(std::isfinite(value));
  }
  FUZZ_CHECK(heroine.hp <= heroine.maxHp);
}

Bytes bytesOf(const SaveRecord& record) {
  Bytes bytes{};
  record.toBytes(bytes);
  return bytes;
}

// Loads the record into a world as the game does (the heroine, and the barn
// when the record has one) and writes both back into it.
void playRecord(SaveRecord& record) {
  Camera camera;
  World world(&camera);
  world.floorMap = makeInWorld<FloorMap>();
  const bool heroineSaved = record.hasPlayer();
  world.player = std::make_shared<Character>(world, record);
  if (heroineSaved) checkHeroine(*world.player);
  world.player.reset();
  if (record.hasBarn()) {
    ItemList barn;
    loadItemList(barn, record.barn);
    FUZZ_CHECK(saveItemList(barn, record.barn) == 0);
  }
}

bool sameRange(const Bytes& a, const Bytes& b, std::size_t from, std::size_t to) {
  return std::equal(a.begin() + static_cast<long>(from), a.begin() + static_cast<long>(to),
                    b.begin() + static_cast<long>(from));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::keepErrorOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  SaveData& save = SaveData::instance();
  save.clear();
  // Named, never written: only the messages use the path.
  save.path = "save/save00.KMsave";
  // A game held in memory that no load may leave behind.
  save.record.location = 77;
  save.record.scores.fill(5);

  save.loadBytes(input, checkSavedGame);
  // What can never be a game's is damaged; what is not damaged keeps the
  // guarantees (further ranges may make a record damaged too).
  if (cannotBeAGame(input)) FUZZ_CHECK(save.damaged());
  checkGuarantees(save.record);
  const Bytes loaded = bytesOf(save.record);
  if (save.damaged()) {
    FUZZ_CHECK(save.record.location == 1 && save.record.floor == 1 && !save.record.hasPlayer());
    FUZZ_CHECK(save.record.scores[0] == 1000 && save.record.scores[9] == 100);
  } else if (save.record.weaponIndex == fieldAt(input, kWeaponIndexAt) &&
             save.record.shieldIndex == fieldAt(input, kShieldIndexAt) &&
             std::equal(loaded.begin(), loaded.begin() + kBagAt, input.begin())) {
    // Nothing mended: the record is the file, byte for byte.
    FUZZ_CHECK(std::equal(loaded.begin(), loaded.end(), input.begin()));
  }

  // In a world and back: only the lists and the worn indexes may change, and
  // (for a heroine saved) her area's fields take what she has.
  const bool heroineSaved = save.record.hasPlayer();
  playRecord(save.record);
  const Bytes played = bytesOf(save.record);
  FUZZ_CHECK(sameRange(played, loaded, 0, kFlagsAt));
  FUZZ_CHECK(sameRange(played, loaded, kFlagsAt + 1, kMaxHpAt));
  FUZZ_CHECK(sameRange(played, loaded, kPlayerSpareAt, kBarnAt));
  FUZZ_CHECK(sameRange(played, loaded, kScoresAt, SaveRecord::kSize));
  if (heroineSaved) FUZZ_CHECK(sameRange(played, loaded, kMaxHpAt, kBagAt));
  if (!save.record.hasBarn()) FUZZ_CHECK(sameRange(played, loaded, kBarnAt, kScoresAt));

  // What the game wrote loads unchanged and is written again the same.
  save.loadBytes(played, checkSavedGame);
  FUZZ_CHECK(!save.damaged());
  FUZZ_CHECK(bytesOf(save.record) == played);
  playRecord(save.record);
  FUZZ_CHECK(bytesOf(save.record) == played);
  save.clear();
  return 0;
}

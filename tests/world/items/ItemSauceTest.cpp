// Item instances on their own: the state switches, what the base answers for
// the menus and the info lines, the saved record, and that every kind finds
// its own definition row. No platform: the instances load nothing here.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"
#include "world/World.h"
#include "world/items/Book.h"
#include "world/items/ItemData.h"
#include "world/items/ItemSauce.h"
#include "world/items/PotHpItem.h"
#include "world/items/PotStatusItem.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"
#include "world/units/AttackDataList.h"

namespace {

// Without a platform neither switch loads the icon or the sound; the switches only set onFloor to
// true for the floor and back to false for the list.
TEST(ItemSauceState, ListAndFloorStatesSwitchTheFlagAndBackAgain) {
  PotHpItem item(2);
  EXPECT_FALSE(item.onFloor) << "a new instance is in no state yet and not on the floor";
  EXPECT_FALSE(item.icon.loaded);
  EXPECT_FALSE(item.sound.loaded);
  item.enterFloorState();
  EXPECT_TRUE(item.onFloor);
  EXPECT_FALSE(item.icon.loaded);
  item.enterListState();
  EXPECT_FALSE(item.onFloor);
  EXPECT_FALSE(item.sound.loaded);
}

// Index 1 is Throw wherever the item is; only the third entry and index 2 follow onFloor, turning
// 置く and PutDown in a list into 拾う and PickUp on the floor.
TEST(ItemSauceMenus, EntriesAndActionsFollowWhereTheItemIs) {
  ItemSauce item(0);
  World world;
  EXPECT_EQ(item.actionNames(), (std::vector<std::string>{"使う", "投げる", "置く"}));
  EXPECT_EQ(item.chooseAction(world, 1), CharacterAction::Throw);
  EXPECT_EQ(item.chooseAction(world, 2), CharacterAction::PutDown);
  item.onFloor = true;
  EXPECT_EQ(item.actionNames(), (std::vector<std::string>{"使う", "投げる", "拾う"}));
  EXPECT_EQ(item.chooseAction(world, 1), CharacterAction::Throw);
  EXPECT_EQ(item.chooseAction(world, 2), CharacterAction::PickUp);
}

// The two-value area starts as 7s so that a write spilling past the one-value record would show in
// area[1]; recordSize and writeRecord both count bytes, which is 4 for the single int32 id.
TEST(ItemSauceRecord, WritesItsIdAsOneValueAndReadsItBack) {
  Sword sword(4100);
  std::array<std::int32_t, 2> area{7, 7};
  EXPECT_EQ(sword.recordSize(), 4);
  EXPECT_EQ(sword.writeRecord(area), 4);
  EXPECT_EQ(area[0], 4100);
  EXPECT_EQ(area[1], 7) << "only the record's own bytes are written";
  const Sword again(std::span<const std::int32_t>(area.data(), 1));
  EXPECT_EQ(again.id, 4100);
  EXPECT_FALSE(again.onFloor);
}

// For id 3 the key is 768; the base reads its name from row 3 of the first drinks' table, and its
// attack is a real list that holds no entries.
TEST(ItemSauceAnswers, SortKeyNameAndAnEmptyAttack) {
  ItemSauce item(3);
  EXPECT_EQ(item.sortKey(), 3 * 256);
  EXPECT_EQ(item.name(), HpPotionTable()[3].name);
  auto attack = item.makeAttack(1, nullptr);
  ASSERT_NE(attack, nullptr);
  EXPECT_EQ(attack->count, 0);
  item.releaseAttack(attack);
  EXPECT_EQ(attack, nullptr) << "the caller's reference is dropped";
}

// Each kind answers the row of its own table; the base would read the first
// drinks' table whatever the category.
TEST(ItemSauceKinds, EveryKindAnswersItsOwnRow) {
  // Each id is its category times 256 plus its row, as the cases pair them: 257 is row 1 of the
  // ether table, 2316 is 9 × 256 + 12, and 4109 is row 13 of the swords.
  const PotHpItem ether(257);
  const PotHpItem maxHp(1026);
  const PotStatusItem status(1283);
  const Book book(2049);
  const Shield shield(2316);
  const Sword hands(4096);
  const Sword last(4109);
  struct Case {
    const ItemSauce& item;
    const ItemData& row;
  };
  const Case cases[] = {
      {ether, EtherTable()[1]},       {maxHp, MaxHpDrinkTable()[2]}, {status, StatusPotionTable()[3]},
      {book, BookTable()[1]},         {shield, ShieldTable()[12]},   {hands, SwordTable()[0]},
      {last, SwordTable()[13]},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.item.data(), &c.row) << c.item.id;
    EXPECT_EQ(c.item.name(), c.row.name) << c.item.id;
  }
  // 4110 is sword row 14, one past the row 13 checked above.
  EXPECT_EQ(Sword(4110).data(), nullptr) << "a row beyond the table names nothing";
  EXPECT_EQ(Sword(4110).name(), "");
}

class ItemSauceInfo : public battletest::BattleWorld {};

TEST_F(ItemSauceInfo, ShowInfoClearsAndWritesTheSubtitleAndThreeLines) {
  // Seeding a stale line shows that showInfo replaces the lines instead of appending to them.
  host.infoLines = {"stale"};
  const PotStatusItem potion(1280);
  potion.showInfo(*world);
  const StatusItemData& row = StatusPotionTable()[0];
  EXPECT_EQ(host.infoLines,
            (std::vector<std::string>{row.subtitle, row.lines[0], row.lines[1], row.lines[2]}));
  world->host = nullptr;
  potion.showInfo(*world);  // no scene: nothing to write to, and no fault
}

}  // namespace

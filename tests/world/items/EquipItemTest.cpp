// Swords and shields without a platform: their menus and action codes, the
// sort order with equipped items first, the stat bonuses, the info lines,
// and the attacks of a swing and of a throw, which must leave the row's
// shared list as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/items/EquipItem.h"
#include "world/items/ItemData.h"
#include "world/items/ItemList.h"
#include "world/items/PotHpItem.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"
#include "world/units/AttackDataList.h"

namespace {

// Tests swords and shields without a platform, on a bare World or on a battle world with a message
// host. It covers the menu for each equip and floor state, item sorting, the four stat bonuses,
// the info lines built from each row, and the attack lists. A swing and a sword throw both borrow
// the row's shared attack list and change it in place. Each attack test therefore ends by checking
// that accuracy and flags are back, and the attack fixture restores every row's value afterwards.
constexpr ItemId kBareHands = 4096;
constexpr ItemId kBroadSword = 4101;    // ATK 8, SPD -0.5, HIT 243, weight 1.1, pierce 2
constexpr ItemId kZweihander = 4104;    // pierce 0
constexpr ItemId kGoldShield = 2310;    // DEF 18, SPD -1
constexpr ItemId kIronShield = 2305;    // DEF 2

TEST(EquipItemMenus, EntriesAndActionCodesFollowTheStateAndTheKind) {
  using A = CharacterAction;
  struct Case {
    ItemId id;
    bool equipped;
    bool onFloor;
    std::vector<std::string> names;
    std::vector<A> actions;  // for entries 0, 1, ...
  };
  const Case cases[] = {
      {kBroadSword, false, false, {"装備", "投げる", "置く"}, {A::EquipWeapon, A::Throw, A::PutDown}},
      {kIronShield, false, false, {"装備", "投げる", "置く"}, {A::EquipShield, A::Throw, A::PutDown}},
      // Taking off is the same equip action: the player toggles.
      {kBroadSword, true, false, {"はずす", "投げる", "置く"}, {A::EquipWeapon, A::Throw, A::PutDown}},
      {kIronShield, true, false, {"はずす", "投げる", "置く"}, {A::EquipShield, A::Throw, A::PutDown}},
      // The floor menu has no equip entry.
      {kBroadSword, false, true, {"投げる", "拾う"}, {A::Throw, A::PickUp}},
      {kIronShield, false, true, {"投げる", "拾う"}, {A::Throw, A::PickUp}},
  };
  World world;
  for (const Case& c : cases) {
    std::unique_ptr<EquipItem> item;
    // Only the iron-shield cases need a Shield; every other id in the table is a sword.
    if (c.id == kIronShield) {
      item = std::make_unique<Shield>(c.id);
    } else {
      item = std::make_unique<Sword>(c.id);
    }
    item->equipped = c.equipped;
    item->onFloor = c.onFloor;
    // One loop covers all six states, so each failure is labelled with the id and both flags.
    SCOPED_TRACE(testing::Message() << c.id << " equipped " << c.equipped << " floor " << c.onFloor);
    EXPECT_EQ(item->actionNames(), c.names);
    // Entry indexes follow the names, so on the floor entry 0 is already Throw.
    for (std::size_t entry = 0; entry < c.actions.size(); ++entry) {
      EXPECT_EQ(item->chooseAction(world, static_cast<int>(entry)), c.actions[entry]) << "entry " << entry;
    }
  }
}

TEST(EquipItemSort, EquippedItemsComeFirstThenLargerIds) {
  ItemList list;
  list.push_back(std::make_unique<PotHpItem>(3));
  list.push_back(std::make_unique<Shield>(kIronShield));
  list.push_back(std::make_unique<Sword>(kZweihander));
  auto equippedShield = std::make_unique<Shield>(kGoldShield);
  equippedShield->equipped = true;
  list.push_back(std::move(equippedShield));
  auto equippedSword = std::make_unique<Sword>(kBroadSword);
  equippedSword->equipped = true;
  list.push_back(std::move(equippedSword));
  // Expected order: the two equipped items first, the sword ahead of the shield; then the
  // unequipped ones by falling id, ending with potion 3.
  sortItems(list.begin(), list.end());
  std::vector<ItemId> order;
  for (const auto& item : list) order.push_back(item->id);
  EXPECT_EQ(order, (std::vector<ItemId>{kBroadSword, kGoldShield, kZweihander, kIronShield, 3}))
      << "an equipped sword before an unequipped sword of a higher row, which comes before any shield";
}

TEST(EquipItemBonus, AtkAndDefAsStoredSpdAndHitAsFactors) {
  struct Case {
    std::unique_ptr<EquipItem> item;
    double atk, def, spd, hit;
  };
  // ATK, DEF and SPD come back as stored and HIT as the stored value over 256, so 243 gives about
  // 0.949. Bare hands, the shield and an id with no row all give 1.0 for HIT.
  Case cases[] = {
      {std::make_unique<Sword>(kBroadSword), 8, 0, -0.5, 243 / 256.0},
      {std::make_unique<Sword>(kBareHands), 0, 0, 0, 1.0},
      {std::make_unique<Sword>(4108), 50, -15, 0, 250 / 256.0},
      {std::make_unique<Shield>(kGoldShield), 0, 18, -1.0, 1.0},
      // An id that names no row changes nothing.
      {std::make_unique<Sword>(4110), 0, 0, 0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->id);
    EXPECT_DOUBLE_EQ(c.item->statBonus(EquipItem::kAtk), c.atk);
    EXPECT_DOUBLE_EQ(c.item->statBonus(EquipItem::kDef), c.def);
    EXPECT_DOUBLE_EQ(c.item->statBonus(EquipItem::kSpd), c.spd);
    EXPECT_DOUBLE_EQ(c.item->statBonus(EquipItem::kHit), c.hit);
  }
}

class EquipItemInfo : public battletest::BattleWorld {};

TEST_F(EquipItemInfo, FirstLineShowsTheBonusesAndTheSwingThenTheRowsLines) {
  struct Case {
    std::unique_ptr<EquipItem> item;
    const ItemData& row;
    std::string first;
  };
  // The expected lines list only the nonzero bonuses, then 範囲, 距離, 貫通 and 重さ. HIT is shown as a
  // percent change from 256, so 243 gives -5 and 250 gives -2. A weight of 1.1 shows as 110%, and
  // a pierce of 0 shows as ∞.
  Case cases[] = {
      {std::make_unique<Sword>(kBareHands), SwordTable()[0], "範囲:50 距離:0 貫通:1 重さ:100%"},
      {std::make_unique<Sword>(4098), SwordTable()[2], "ATK:2 HIT:10 範囲:50 距離:20 貫通:2 重さ:100%"},
      {std::make_unique<Sword>(4099), SwordTable()[3], "ATK:4 HIT:-10 範囲:40 距離:20 貫通:2 重さ:100%"},
      {std::make_unique<Sword>(4100), SwordTable()[4], "ATK:6 HIT:10 範囲:30 距離:30 貫通:1 重さ:88%"},
      {std::make_unique<Sword>(kBroadSword), SwordTable()[5],
       "ATK:8 SPD:-0.5 HIT:-5 範囲:50 距離:20 貫通:2 重さ:110%"},
      {std::make_unique<Sword>(4102), SwordTable()[6], "ATK:20 SPD:1 HIT:400 範囲:50 距離:20 貫通:1 重さ:86%"},
      {std::make_unique<Sword>(kZweihander), SwordTable()[8], "ATK:30 範囲:70 距離:30 貫通:∞ 重さ:110%"},
      {std::make_unique<Sword>(4105), SwordTable()[9], "ATK:50 SPD:-1 HIT:-5 範囲:60 距離:10 貫通:∞ 重さ:120%"},
      {std::make_unique<Sword>(4106), SwordTable()[10], "ATK:34 HIT:10 範囲:40 距離:30 貫通:1 重さ:90%"},
      {std::make_unique<Sword>(4107), SwordTable()[11], "ATK:40 HIT:20 範囲:65 距離:35 貫通:∞ 重さ:100%"},
      {std::make_unique<Sword>(4108), SwordTable()[12], "ATK:50 DEF:-15 HIT:-2 範囲:50 距離:20 貫通:1 重さ:100%"},
      {std::make_unique<Shield>(kGoldShield), ShieldTable()[6], "DEF:18 SPD:-1 "},
      {std::make_unique<Shield>(2309), ShieldTable()[5], "DEF:15 SPD:1 "},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.item->id);
    ASSERT_EQ(c.item->data(), &c.row) << "the case names the item's own row";
    // Preset so the check proves that the four lines replace whatever was there.
    host.infoLines = {"stale"};
    c.item->showInfo(*world);
    EXPECT_EQ(host.infoLines, (std::vector<std::string>{c.first, c.row.lines[0], c.row.lines[1], c.row.lines[2]}));
  }
  world->host = nullptr;
  cases[0].item->showInfo(*world);  // no scene: nothing to write to, and no fault
}

// The rows' lists are shared by the whole program: each test leaves their
// accuracy and flags as it found them, which the last checks of each test
// confirm. A swing writes its own value into the list and nothing restores
// it (every use writes it first), so the fixture puts each row's starting
// value, its ATK, back for the tests that run after.
class EquipItemAttack : public battletest::BattleWorld {
 protected:
  void TearDown() override {
    for (const SwordData& row : SwordTable()) row.attack->entries[0].value = row.atk;
    battletest::BattleWorld::TearDown();
  }
  // The sword's row entry read straight from the shared table, so it sees every in-place change a
  // swing or throw makes.
  static const AttackData& first(ItemId sword) {
    return *SwordTable()[static_cast<std::size_t>(itemRow(sword))].attack->entries;
  }
};

TEST_F(EquipItemAttack, ASwingPreparesTheRowsOwnListAndTheRestorePutsAccuracyAndFlagsBack) {
  Sword sword(kBroadSword);
  const AttackData before = first(kBroadSword);
  // Prepared in place: the list returned is the row's own, so it stays changed until
  // restoreSwingAttack puts accuracy and flags back.
  auto list = sword.makeSwingAttack(12.5, 0.75, AttackFlag::ByPlayer);
  ASSERT_EQ(list, SwordTable()[5].attack) << "the row's list itself, not a copy";
  ASSERT_EQ(list->count, 1);
  EXPECT_DOUBLE_EQ(list->entries[0].value, 12.5);
  EXPECT_DOUBLE_EQ(list->entries[0].accuracy, before.accuracy * 0.75);
  EXPECT_EQ(list->entries[0].flags, before.flags | AttackFlag::ByPlayer);
  EXPECT_EQ(list->entries[0].frames, before.frames);
  sword.restoreSwingAttack();
  EXPECT_DOUBLE_EQ(first(kBroadSword).accuracy, before.accuracy);
  EXPECT_EQ(first(kBroadSword).flags, before.flags);
  EXPECT_DOUBLE_EQ(first(kBroadSword).value, 12.5) << "the value stays: every preparation writes its own";
  sword.restoreSwingAttack();  // a second restore changes nothing
  EXPECT_DOUBLE_EQ(first(kBroadSword).accuracy, before.accuracy);
  EXPECT_EQ(first(kBroadSword).flags, before.flags);
}

TEST_F(EquipItemAttack, ARestoreBeforeAnyPreparationLeavesTheRowAsItIs) {
  const AttackData before = first(kZweihander);
  Sword sword(kZweihander);
  // Nothing was prepared, so the restore must not write stale accuracy or flags over the row.
  sword.restoreSwingAttack();
  EXPECT_DOUBLE_EQ(first(kZweihander).accuracy, before.accuracy);
  EXPECT_EQ(first(kZweihander).flags, before.flags);
}

TEST_F(EquipItemAttack, AThrownSwordLandsAlmostSurelyAndLeavesTheListAsItWas) {
  auto& thrower = *addMonster(200, 200);
  thrower.atk = 30;
  struct Case {
    BattleUnit* thrower;
    int isPlayer;
    double value;
  };
  // A thrown sword's value is the thrower's ATK plus half the sword's ATK of 8, so 30 + 4 = 34;
  // with no thrower it is 8. isPlayer is ORed into the flags.
  const Case cases[] = {
      {&thrower, 1, 30 + 0.5 * 8},
      {nullptr, 1, 8},  // its own ATK bonus alone
      {&thrower, 0, 30 + 0.5 * 8},
  };
  // Taken once before the loop, and every case must return the row to exactly this.
  const AttackData before = first(kBroadSword);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "thrower " << (c.thrower != nullptr) << " player " << c.isPlayer);
    Sword thrown(kBroadSword);
    auto list = thrown.makeAttack(c.isPlayer, c.thrower);
    ASSERT_EQ(list, SwordTable()[5].attack);
    EXPECT_DOUBLE_EQ(list->entries[0].value, c.value);
    // The throw raises accuracy tenfold, which is why releaseAttack must put the row back.
    EXPECT_DOUBLE_EQ(list->entries[0].accuracy, before.accuracy * 10);
    EXPECT_EQ(list->entries[0].flags, before.flags | c.isPlayer);
    thrown.releaseAttack(list);
    EXPECT_EQ(list, nullptr) << "the caller's reference is dropped";
    EXPECT_DOUBLE_EQ(first(kBroadSword).accuracy, before.accuracy);
    EXPECT_EQ(first(kBroadSword).flags, before.flags);
  }
  // A swing of the same row after the throw is not raised by it.
  Sword swung(kBroadSword);
  auto list = swung.makeSwingAttack(10, 0.9, AttackFlag::ByPlayer);
  // The row's accuracy is 1.0, so 0.9 shows that none of the throws' tenfold rise remained.
  EXPECT_DOUBLE_EQ(list->entries[0].accuracy, 1.0 * 0.9);
  swung.restoreSwingAttack();
  EXPECT_DOUBLE_EQ(first(kBroadSword).accuracy, before.accuracy);
}

TEST_F(EquipItemAttack, AThrownShieldStrikesWithItsDefAloneAndAStun) {
  auto& thrower = *addMonster(200, 200);
  thrower.atk = 30;
  for (int isPlayer : {0, 1}) {
    Shield shield(kGoldShield);
    // A shield throw builds a list of its own, not the row's, whose value is the shield's DEF of
    // 18 regardless of the thrower's ATK of 30.
    auto list = shield.makeAttack(isPlayer, &thrower);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->stopMode, AttackDataList::kNeverStop);
    const AttackData& entry = list->entries[0];
    EXPECT_DOUBLE_EQ(entry.value, 18) << "the thrower's own strength does not count";
    EXPECT_DOUBLE_EQ(entry.accuracy, 10.0);
    EXPECT_EQ(entry.flags, isPlayer | 0x10008);
    EXPECT_EQ(entry.frames, 30);
    EXPECT_EQ(entry.effectKind, EffectPool::kSlash);
    auto second = shield.makeAttack(isPlayer, nullptr);
    EXPECT_NE(second, list) << "every throw has a list of its own";
    shield.releaseAttack(list);
    EXPECT_EQ(list, nullptr);
  }
}

TEST_F(EquipItemAttack, ASwordWithoutARowSwingsAtNothing) {
  Sword nothing(4110);
  // An id with no row still yields a list, with no entries, and releasing it clears the pointer as
  // for any other list.
  auto list = nothing.makeAttack(1, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count, 0);
  nothing.releaseAttack(list);
  EXPECT_EQ(list, nullptr);
}

}  // namespace

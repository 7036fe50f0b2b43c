// The drinks and the status potions: what drinking does to the player by
// category (with its integer percentages), the info lines, and the lists a
// thrown potion hits with, applied to a monster. No platform.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/ItemData.h"
#include "world/items/PotHpItem.h"
#include "world/items/PotStatusItem.h"
#include "world/units/AttackDataList.h"

namespace {

// The heroine has no TP of her own yet: this one writes down every HP and TP
// change in the order it came.
class RecordingHeroine : public Character {
 public:
  using Character::Character;
  // Logs the amount truncated to an int and still calls the base heal, so hp moves as it would for
  // a plain Character.
  void heal(double amount, bool report) override {
    calls.push_back("heal " + std::to_string(static_cast<int>(amount)));
    Character::heal(amount, report);
  }
  // Only logs and never calls the base, so a TP change leaves no trace but the log; a false report
  // adds the word silent.
  void changeTp(double amount, bool report) override {
    calls.push_back("tp " + std::to_string(static_cast<int>(amount)) + (report ? "" : " silent"));
  }
  std::vector<std::string> calls;
};

class PotionTest : public battletest::BattleWorld {
 protected:
  // Each call builds a new heroine at (320, 320) and makes it world->player, so every loop case
  // starts from its own maxHp and hp with an empty call log.
  RecordingHeroine& addHeroine(int maxHp, double hp) {
    auto heroine = std::make_shared<RecordingHeroine>(*world, record, 320, 320);
    heroine->maxHp = maxHp;
    heroine->hp = hp;
    world->player = heroine;
    return *heroine;
  }
};

TEST_F(PotionTest, DrinkingActsOnThePlayerByCategory) {
  struct Case {
    ItemId id;
    int maxHp;
    double hp;
    int wantMaxHp;
    double wantHp;
    std::vector<std::string> wantCalls;
    const char* wantLine;  // after the use line; nullptr for none
  };
  // The calls log the full amount asked for, while the report line gives what hp really rose by:
  // 95 plus 15 is capped at 100, so the line says 5.
  const Case cases[] = {
      {0, 100, 50, 100, 65, {"heal 15"}, "HPが15ポイント回復した"},      // ポーション: 15 points
      {0, 100, 95, 100, 100, {"heal 15"}, "HPが5ポイント回復した"},      // never above the maximum
      {0, 100, 100, 100, 100, {"heal 15"}, "HPが0ポイント回復した"},     // at the maximum
      {0, 85, 88, 85, 88, {"heal 15"}, "HPが0ポイント回復した"},         // above it: not lowered
      {256, 30, 10, 30, 13, {"heal 3"}, "HPが3ポイント回復した"},        // エーテル1000: 10 x 30 / 100
      {256, 35, 10, 35, 13, {"heal 3"}, "HPが3ポイント回復した"},        // 350 / 100 truncated
      {515, 100, 50, 100, 50, {"tp 100"}, nullptr},                      // リポ○タン・Pro
      {768, 55, 10, 55, 15, {"heal 5", "tp 10"}, "HPが5ポイント回復した"},  // エリクサーS: HP, then TP
      {768, 55, 56, 55, 56, {"heal 5", "tp 10"}, "HPが0ポイント回復した"},  // above the maximum
      {1024, 99, 10, 99, 10, {}, "最大HPが0ポイント増加した"},           // フエルミン: 1 % of 99 is 0
      {1025, 200, 10, 210, 10, {}, "最大HPが10ポイント増加した"},        // フエルミンＺ: +5 %
  };
  for (const Case& c : cases) {
    RecordingHeroine& heroine = addHeroine(c.maxHp, c.hp);
    host.lines.clear();
    const PotHpItem potion(c.id);
    // Entry 0 is 使う, and drinking answers Consumed in every case, whatever the category.
    EXPECT_EQ(potion.chooseAction(*world, 0), CharacterAction::Consumed) << c.id;
    EXPECT_EQ(heroine.maxHp, c.wantMaxHp) << c.id;
    EXPECT_DOUBLE_EQ(heroine.hp, c.wantHp) << c.id;
    EXPECT_EQ(heroine.calls, c.wantCalls) << c.id;
    ASSERT_FALSE(host.lines.empty()) << c.id;
    EXPECT_EQ(host.lines.front(), potion.name() + "を使った") << "the use line comes first";
    // Everything after the use line is the single result line, or nothing for the TP-only drink
    // 515.
    const std::vector<std::string> after(host.lines.begin() + 1, host.lines.end());
    const std::vector<std::string> wantAfter =
        c.wantLine != nullptr ? std::vector<std::string>{c.wantLine} : std::vector<std::string>{};
    EXPECT_EQ(after, wantAfter) << c.id;
  }
}

// The two reports append in order, and the raise here is 5 because 5 % of a maxHp of 100 is 5,
// against 10 for the 200 in the table above.
TEST_F(PotionTest, DrinkReportsItsHealingAndMaxHpRaise) {
  addHeroine(100, 50);
  PotHpItem(0).chooseAction(*world, 0);
  PotHpItem(1025).chooseAction(*world, 0);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"ポーションを使った", "HPが15ポイント回復した",
                                                  "フエルミンＺを使った", "最大HPが5ポイント増加した"}));
}

TEST_F(PotionTest, StatusPotionDrunkGivesItsStatusToThePlayer) {
  struct Case {
    ItemId id;
    int kind;
  };
  for (const Case c : {Case{1280, kStatusPoison}, Case{1281, kStatusHaste}, Case{1282, kStatusSlow},
                       Case{1283, kStatusLethargy}}) {
    RecordingHeroine& heroine = addHeroine(100, 100);
    host.lines.clear();
    const PotStatusItem potion(c.id);
    EXPECT_EQ(potion.chooseAction(*world, 0), CharacterAction::Consumed);
    // Only the drunk potion's status gets a timer, set to 240, and every other kind stays at 0;
    // the text of the second report line is not checked.
    for (int k = 0; k < kStatusKinds; ++k) EXPECT_EQ(heroine.statusTimers[k], k == c.kind ? 240 : 0) << c.id;
    ASSERT_EQ(host.lines.size(), 2u) << c.id;
    EXPECT_EQ(host.lines[0], potion.name() + "を使った");
  }
}

// Entries 1 and 2 answer an action and nothing more: the player keeps hp 50 and no poison, and no
// report line is written.
TEST_F(PotionTest, OtherEntriesThrowPickUpOrPutDownAndTouchNobody) {
  RecordingHeroine& heroine = addHeroine(100, 50);
  PotHpItem drink(0);
  PotStatusItem poison(1280);
  for (ItemSauce* item : {static_cast<ItemSauce*>(&drink), static_cast<ItemSauce*>(&poison)}) {
    EXPECT_EQ(item->actionNames(), (std::vector<std::string>{"使う", "投げる", "置く"}));
    EXPECT_EQ(item->chooseAction(*world, 1), CharacterAction::Throw);
    EXPECT_EQ(item->chooseAction(*world, 2), CharacterAction::PutDown);
    item->onFloor = true;
    EXPECT_EQ(item->chooseAction(*world, 2), CharacterAction::PickUp);
  }
  EXPECT_DOUBLE_EQ(heroine.hp, 50);
  EXPECT_EQ(heroine.statusTimers[kStatusPoison], 0);
  EXPECT_TRUE(host.lines.empty());
}

// addHeroine is not called here, and the second drink also runs with no host; both still answer
// Consumed.
TEST_F(PotionTest, DrinkingWithoutAPlayerOrSceneOnlyUsesItUp) {
  EXPECT_EQ(PotHpItem(768).chooseAction(*world, 0), CharacterAction::Consumed);
  world->host = nullptr;
  EXPECT_EQ(PotStatusItem(1280).chooseAction(*world, 0), CharacterAction::Consumed);
}

TEST_F(PotionTest, InfoLinesSayWhatTheDrinkRestores) {
  struct Case {
    ItemId id;
    std::string first;
  };
  // Drink 0 restores a flat 15 and shows a bare number; the others show percentages, and 769 shows
  // both HP and TP.
  const Case cases[] = {
      {0, "HP回復:15"},          {257, "HP回復:30%"},           {512, "TP回復:10%"},
      {769, "HP回復:30% TP回復:30%"}, {1025, "HP最大値:+5%"},
  };
  for (const Case& c : cases) {
    const PotHpItem potion(c.id);
    host.infoLines = {"stale"};
    potion.showInfo(*world);
    const CureItemData& row = *potion.data();
    EXPECT_EQ(host.infoLines, (std::vector<std::string>{c.first, row.lines[0], row.lines[1], row.lines[2]}))
        << c.id;
  }
}

TEST_F(PotionTest, ThrownListsHealOrGiveAStatus) {
  struct Entry {
    double value;
    int flags;
    int frames;
  };
  struct Case {
    ItemId id;
    int stopMode;
    std::vector<Entry> entries;
  };
  // A negative value heals, so -15 is drink 0's 15 points. The two entries of 769 stop when the
  // first misses, so its TP part only follows an HP part that landed; the max-HP drink carries 0.
  const Case cases[] = {
      {0, AttackDataList::kNeverStop, {{-15, 0x9, 60}}},
      {256, AttackDataList::kNeverStop, {{-10, 0x109, 60}}},
      {515, AttackDataList::kNeverStop, {{-100, 0x409, 60}}},
      {769, AttackDataList::kStopWhenFirstMisses, {{-30, 0x109, 60}, {-30, 0x409, 60}}},
      {1026, AttackDataList::kNeverStop, {{0, 0x1109, 60}}},
  };
  for (const Case& c : cases) {
    PotHpItem potion(c.id);
    auto list = potion.makeAttack(1, nullptr);
    ASSERT_EQ(list->count, static_cast<int>(c.entries.size())) << c.id;
    EXPECT_EQ(list->stopMode, c.stopMode) << c.id;
    for (int i = 0; i < list->count; ++i) {
      EXPECT_DOUBLE_EQ(list->entries[i].value, c.entries[i].value) << c.id;
      // Every entry of every drink here has accuracy 10.0 and effectKind -1.
      EXPECT_DOUBLE_EQ(list->entries[i].accuracy, 10.0) << c.id;
      EXPECT_EQ(list->entries[i].flags, c.entries[i].flags) << c.id;
      EXPECT_EQ(list->entries[i].frames, c.entries[i].frames) << c.id;
      EXPECT_EQ(list->entries[i].effectKind, -1) << c.id;
    }
    potion.releaseAttack(list);
  }
  // The status potion's entry carries the status kind as its value and the same 240 frames that
  // drinking sets.
  PotStatusItem poison(1280);
  auto list = poison.makeAttack(0, nullptr);
  ASSERT_EQ(list->count, 1);
  EXPECT_DOUBLE_EQ(list->entries[0].value, kStatusPoison);
  EXPECT_EQ(list->entries[0].flags, 0x808) << "not the player's throw";
  EXPECT_EQ(list->entries[0].frames, 240);
  EXPECT_EQ(list->stopMode, AttackDataList::kNeverStop);
}

TEST_F(PotionTest, ThrownDrinksHealTheMonsterHitInPoints) {
  struct Case {
    ItemId id;
    double wantHp;
  };
  // The ether heals its amount in points, not percent; the TP drink and the
  // max-HP drink change nothing on a monster but still land.
  const Case cases[] = {{0, 25}, {256, 20}, {515, 10}, {771, 100}, {1024, 10}};
  // From hp 10 of 100, drink 0 reaches 25, the ether 20, and 771 stops at the maximum of 100.
  for (const Case& c : cases) {
    auto monster = addMonster(200, 200, "スライム");
    monster->hp = 10;
    PotHpItem potion(c.id);
    // receiveAttack answers 1 when the list lands; maxHp stays 100 even for the max-HP drink 1024.
    EXPECT_EQ(monster->receiveAttack(potion.makeAttack(1, nullptr), true), 1) << c.id;
    EXPECT_DOUBLE_EQ(monster->hp, c.wantHp) << c.id;
    EXPECT_EQ(monster->maxHp, 100) << c.id;
  }
}

// A thrown poison gives the monster the same 240-frame timer that drinking gives the player.
TEST_F(PotionTest, ThrownPoisonPoisonsTheMonsterWhenItLands) {
  auto monster = addMonster(200, 200, "スライム");
  PotStatusItem poison(1280);
  EXPECT_EQ(monster->receiveAttack(poison.makeAttack(1, nullptr), true), 1);
  EXPECT_EQ(monster->statusTimers[kStatusPoison], 240);
}

}  // namespace

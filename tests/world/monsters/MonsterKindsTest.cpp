// The monster kinds as the spawner makes them: the kind and reach by grade,
// the numbers by level and grade, the first step and the awake draw by
// floor, the names, pictures, sounds and attack lists, and which hits stagger
// them. No platform: a monster's sheet waits for its first draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "tests/world/BattleWorldFixture.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/monsters/Armor.h"
#include "world/monsters/Kemo.h"
#include "world/monsters/Monster.h"
#include "world/monsters/Nyoraim.h"
#include "world/monsters/Onibi.h"
#include "world/monsters/Qudo.h"
#include "world/monsters/Scorpion.h"
#include "world/monsters/Sylph.h"

namespace {

using battletest::BattleWorld;

// The fourth dungeon's ordinary floors draw from grades 0 to 17 in order, so
// the first draw picks the grade; its boss floors from 18 and 19.
class MonsterKinds : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    world->dungeon = makeInWorld<DungeonInfo>();
    world->dungeon->id = 4;
    world->floorMap->floor = 1;
  }

  // A monster of `grade` made on `level`; the first step and the awake draw
  // come from `rest`.
  std::shared_ptr<Monster> spawnGrade(int grade, int level, std::vector<int> rest = {8, 8, 0}) {
    std::vector<int> draws{grade};
    draws.insert(draws.end(), rest.begin(), rest.end());
    script(std::move(draws));
    return spawnRandomMonster(*world, level, 600, 600);
  }
};

TEST_F(MonsterKinds, TheGradeChoosesTheKindAndTheReach) {
  struct Case {
    int grade;
    const std::type_info& kind;
    int reach;
  };
  const Case cases[] = {
      {0, typeid(Kemo), 30},      {5, typeid(Kemo), 30},      {6, typeid(Sylph), 30},   {7, typeid(Sylph), 30},
      {8, typeid(Scorpion), 30},  {11, typeid(Scorpion), 30}, {12, typeid(Nyoraim), 30}, {13, typeid(Nyoraim), 30},
      {14, typeid(Onibi), 30},    {17, typeid(Onibi), 30},    {18, typeid(Qudo), 30},   {19, typeid(Armor), 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("grade " + std::to_string(c.grade));
    // The bosses live on the tenth floors, in a pool of their own.
    const bool boss = c.grade >= 18;
    world->floorMap->floor = boss ? 10 : 1;
    script({boss ? c.grade - 18 : c.grade});
    const std::shared_ptr<Monster> monster = spawnRandomMonster(*world, 7, 600, 600);
    ASSERT_NE(monster, nullptr);
    const Monster& spawned = *monster;
    EXPECT_EQ(typeid(spawned), c.kind);
    EXPECT_EQ(monster->grade, c.grade);
    EXPECT_EQ(monster->reach, c.reach);
    EXPECT_EQ(monster->level, 7);
    EXPECT_EQ(random.draws.front(), std::make_pair(boss ? 1 : 17, boss ? c.grade - 18 : c.grade))
        << "one draw over the whole pool first";
    EXPECT_FALSE(monster->weak_from_this().expired()) << "its attacks can name it";
  }
}

TEST_F(MonsterKinds, AnUnknownDungeonMakesNoMonsterAndDrawsNothing) {
  world->dungeon->id = -1;
  EXPECT_EQ(spawnRandomMonster(*world, 3, 600, 600), nullptr);
  EXPECT_TRUE(random.draws.empty()) << "an empty pool has no entry to draw";
  world->dungeon.reset();
  EXPECT_EQ(spawnRandomMonster(*world, 3, 600, 600), nullptr);
  EXPECT_TRUE(random.draws.empty());
}

// The numbers are integer formulas of the level and grade; the rows include
// the worked values the kinds were balanced with and both sides of each
// kind's split between its lower and upper grades.
TEST_F(MonsterKinds, NumbersFollowTheLevelAndGrade) {
  struct Case {
    int grade, level;
    int hp, atk, def, exp, spd, reload;
  };
  const Case cases[] = {
      {0, 1, 5, 1, 2, 3, 2, 60},          {1, 1, 12, 4, 4, 7, 3, 56},         {2, 5, 54, 18, 7, 55, 3, 52},
      {3, 5, 143, 40, 11, 192, 4, 48},    {5, 12, 458, 77, 17, 435, 5, 40},   {8, 6, 39, 13, 6, 49, 2, 32},
      {9, 4, 25, 9, 6, 50, 2, 32},        {10, 3, 90, 30, 69, 207, 2, 32},    {11, 10, 150, 52, 120, 411, 3, 32},
      {12, 1, 5, 3, 1, 4, 2, 64},         {12, 7, 47, 16, 2, 37, 3, 64},      {13, 3, 90, 30, 4, 124, 4, 64},
      {14, 2, 10, 4, 1, 9, 2, 80},        {15, 3, 143, 37, 4, 135, 4, 80},    {17, 12, 494, 82, 7, 310, 6, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("grade " + std::to_string(c.grade) + " level " + std::to_string(c.level));
    const std::shared_ptr<Monster> m = spawnGrade(c.grade, c.level);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->hp, c.hp);
    EXPECT_EQ(m->maxHp, c.hp);
    EXPECT_EQ(m->atk, c.atk);
    EXPECT_EQ(m->def, c.def);
    EXPECT_EQ(m->exp, c.exp);
    EXPECT_EQ(m->spd, c.spd);
    EXPECT_EQ(m->cooldownReload, c.reload);
    EXPECT_EQ(m->cooldown, 0);
    EXPECT_EQ(m->noticeTimer, 0);
  }
}

// Drawn after the grade: dy, dx, then awake or asleep by the current floor
// (not the monster's level).
TEST_F(MonsterKinds, TheFirstStepAndTheAwakeDrawByFloor) {
  struct Case {
    int floor;
    int awakeDraw;
    int bound;
    int state;
  };
  const Case cases[] = {
      {1, 0, 5, BattleUnit::kIdle},  {1, 1, 5, BattleUnit::kAsleep},
      {1, 5, 5, BattleUnit::kAsleep}, {2, 1, 1, BattleUnit::kIdle},  {2, 0, 1, BattleUnit::kAsleep},
      {4, 1, 1, BattleUnit::kIdle},  {5, 0, 5, BattleUnit::kAsleep}, {5, 1, 5, BattleUnit::kIdle},
      {9, 5, 5, BattleUnit::kIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("floor " + std::to_string(c.floor) + ", draw " + std::to_string(c.awakeDraw));
    world->floorMap->floor = c.floor;
    // dy 2 then dx -2, in quarters around 8.
    const std::shared_ptr<Monster> m = spawnGrade(0, 3, {16, 0, c.awakeDraw});
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(random.draws.size(), 4u);
    EXPECT_EQ(random.bounds, (std::vector<int>{17, 16, 16, c.bound}));
    EXPECT_EQ(m->state, c.state);
    EXPECT_EQ(m->x, 598);
    EXPECT_EQ(m->y, 602);
  }
  // Both quarters 0: the monster stays where it was put, facing 0.
  world->floorMap->floor = 1;
  const std::shared_ptr<Monster> still = spawnGrade(12, 1, {8, 8, 0});
  EXPECT_EQ(still->x, 600);
  EXPECT_EQ(still->y, 600);
  EXPECT_EQ(still->facing, 0);
}

// What each kind is made with beside its numbers.
TEST_F(MonsterKinds, NamesPicturesSoundsAndBlows) {
  struct Case {
    int grade;
    const char* name;
    AssetId sheet;
    AssetId sound;
    int hitFrame;
    // The attack animation's last end time: when the attack state ends.
    int attackEnds;
    double exposure;
  };
  const Case cases[] = {
      {0, "けもりん", AssetId::BeastSheet1, AssetId::HitSound, 20, 48, 0.95},
      {1, "けもりー", AssetId::BeastSheet2, AssetId::HitSound, 20, 48, 0.95},
      {2, "けもりり", AssetId::BeastSheet3, AssetId::HitSound, 20, 48, 0.95},
      {3, "グランドけもりん", AssetId::BeastSheet4, AssetId::HitSound, 20, 48, 0.95},
      {4, "アイスけもりん", AssetId::BeastSheet5, AssetId::HitSound, 20, 48, 0.95},
      {5, "ダークけもりん", AssetId::BeastSheet6, AssetId::HitSound, 20, 48, 0.95},
      {8, "大サソリ", AssetId::ScorpionSheet1, AssetId::HitSound, 22, 40, 0.95},
      {9, "毒サソリ", AssetId::ScorpionSheet2, AssetId::HitSound, 22, 40, 0.95},
      {10, "鉄サソリ", AssetId::ScorpionSheet3, AssetId::MetalSlashSound, 22, 40, 0.95},
      {11, "デスキャンサー", AssetId::ScorpionSheet4, AssetId::HitSound, 22, 40, 0.95},
      {12, "ニョライム", AssetId::NyoraSheet1, AssetId::HitSound, 1, 16, 0.95},
      {13, "クレイニョライム", AssetId::NyoraSheet2, AssetId::HitSound, 1, 16, 0.95},
      {14, "鬼火", AssetId::WispSheet1, AssetId::HitSound, 12, 28, 0.7},
      {15, "ウィルオ・ウイスプ", AssetId::WispSheet2, AssetId::HitSound, 12, 28, 0.7},
      {16, "狐火", AssetId::WispSheet3, AssetId::HitSound, 12, 28, 0.7},
      {17, "ロストソウル", AssetId::WispSheet4, AssetId::HitSound, 12, 28, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<Monster> m = spawnGrade(c.grade, 4);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->name(), c.name);
    EXPECT_EQ(m->sheetEntry, &resource(c.sheet));
    EXPECT_FALSE(m->sheet.loaded) << "loaded at the first draw";
    EXPECT_EQ(m->sprite, &m->sheet);
    EXPECT_EQ(m->attackSound.entry, &resource(c.sound));
    EXPECT_EQ(m->hitFrame, c.hitFrame);
    EXPECT_EQ(m->exposure, c.exposure);
    m->setState(BattleUnit::kAttack);
    ASSERT_EQ(m->state, BattleUnit::kAttack);
    EXPECT_EQ(m->animation.back().endTime, c.attackEnds);
  }
  // A grade of another kind has no name here.
  const Kemo stray(*world, 8, 30, 600, 600, 1);
  EXPECT_EQ(stray.name(), "");
}

TEST_F(MonsterKinds, AttackListsBiteFirstThenTheirStatuses) {
  struct Status {
    int kind;
    double accuracy;
    int frames;
  };
  struct Case {
    int grade;
    std::vector<Status> statuses;
    int ownership;
  };
  const Case cases[] = {
      {0, {}, AttackDataList::kOwnsOne},
      {8, {{kStatusPoison, 0.5, 360}}, AttackDataList::kOwnsArray},
      {9, {{kStatusPoison, 0.5, 360}}, AttackDataList::kOwnsArray},
      {10, {}, AttackDataList::kOwnsOne},
      {11, {{kStatusPoison, 0.5, 360}, {kStatusSlow, 0.5, 360}}, AttackDataList::kOwnsArray},
      {13, {}, AttackDataList::kOwnsOne},
      {14, {{kStatusLethargy, 0.3, 120}}, AttackDataList::kOwnsArray},
      {15, {{kStatusLethargy, 0.4, 180}}, AttackDataList::kOwnsArray},
      {16, {{kStatusLethargy, 0.5, 240}}, AttackDataList::kOwnsArray},
      {17, {{kStatusLethargy, 0.6, 300}}, AttackDataList::kOwnsArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("grade " + std::to_string(c.grade));
    const std::shared_ptr<Monster> m = spawnGrade(c.grade, 6);
    ASSERT_NE(m, nullptr);
    const AttackDataList& list = *m->attackList;
    ASSERT_EQ(list.count, 1 + static_cast<int>(c.statuses.size()));
    EXPECT_EQ(list.stopMode, AttackDataList::kStopWhenFirstMisses) << "the statuses only follow a bite that lands";
    EXPECT_EQ(list.ownership, c.ownership);
    const AttackData& bite = list.entries[0];
    EXPECT_EQ(bite.value, m->atk);
    EXPECT_EQ(bite.accuracy, 0.9);
    EXPECT_EQ(bite.flags, 0x10002);
    EXPECT_EQ(bite.frames, 16);
    EXPECT_EQ(bite.effectKind, 0);
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      const AttackData& entry = list.entries[i + 1];
      EXPECT_EQ(entry.value, c.statuses[i].kind);
      EXPECT_DOUBLE_EQ(entry.accuracy, c.statuses[i].accuracy);
      EXPECT_EQ(entry.flags, AttackFlag::Status);
      EXPECT_EQ(entry.frames, c.statuses[i].frames);
      EXPECT_EQ(entry.effectKind, -1);
    }
  }
}

// The beasts and scorpions finish a bite they have begun; only a killing
// blow takes them out of it. The others always stagger.
TEST_F(MonsterKinds, WhichHitsStaggerAnAttackingMonster) {
  struct Case {
    int grade;
    bool staggeredAlive;
  };
  const Case cases[] = {{0, false}, {10, false}, {12, true}, {14, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("grade " + std::to_string(c.grade));
    const std::shared_ptr<Monster> m = spawnGrade(c.grade, 5);
    ASSERT_NE(m, nullptr);
    m->hp = 100;
    m->setState(BattleUnit::kAttack);
    ASSERT_EQ(m->state, BattleUnit::kAttack);
    // A fixed 5 points with a stun: it is taken either way.
    script({0});
    m->receiveAttack(battletest::listOf({{5, 999, AttackFlag::Fixed, 16, -1}}, 0), false);
    EXPECT_EQ(m->hp, 95);
    EXPECT_EQ(m->state, c.staggeredAlive ? BattleUnit::kHurt : BattleUnit::kAttack);

    m->setState(BattleUnit::kAttack);
    script({0});
    m->receiveAttack(battletest::listOf({{500, 999, AttackFlag::Fixed, 16, -1}}, 0), false);
    EXPECT_EQ(m->hp, 0);
    EXPECT_EQ(m->state, BattleUnit::kHurt) << "a killed monster always falls";
    EXPECT_EQ(m->hurtTimer, 30);
  }
}

// From floor 684 on the Salamander's blow passes 46,330, and the square of
// value + 10 in the damage formula no longer fits an int (the wrapped
// number read as a miss). Every kind's blow at the edge and on the deepest
// floor lands for the formula worked out in 64-bit integers.
TEST_F(MonsterKinds, DeepFloorBlowsLandForTheWholeFormula) {
  constexpr int kLevels[] = {683, 684, 685, 999};
  for (int grade = 0; grade <= 19; ++grade) {
    for (const int level : kLevels) {
      SCOPED_TRACE("grade " + std::to_string(grade) + " level " + std::to_string(level));
      const bool boss = grade >= 18;
      world->floorMap->floor = boss ? 10 : 1;
      const std::shared_ptr<Monster> m = spawnGrade(boss ? grade - 18 : grade, level);
      ASSERT_NE(m, nullptr);
      ASSERT_EQ(m->grade, grade);
      const double value = m->attackList->entries[0].value;
      auto target = std::make_shared<battletest::Fighter>(*world, 300, 300);
      target->hp = 1e15;
      // The bite lands and the spread draw gives 100 per cent; with no
      // defence the formula is (value + 10)^2 / 100 + value.
      script({0, 15});
      EXPECT_EQ(target->receiveAttack(m->attackList, false), 1);
      const auto t = static_cast<std::int64_t>(value + 10);
      const double expected = static_cast<double>(t * t) / 100 + value;
      EXPECT_NEAR(1e15 - target->hp, expected, 1.0);
    }
  }
  const struct {
    int level;
    double blow, damage;
  } salamander[] = {{683, 46228, 21425754.44}, {684, 46360, 21548129}};
  world->floorMap->floor = 1;
  for (const auto& c : salamander) {
    const std::shared_ptr<Monster> m = spawnGrade(7, c.level);
    EXPECT_EQ(m->attackList->entries[0].value, c.blow);
    auto target = std::make_shared<battletest::Fighter>(*world, 300, 300);
    target->hp = 1e9;
    script({0, 15});
    target->receiveAttack(m->attackList, false);
    EXPECT_NEAR(1e9 - target->hp, c.damage, 1e-6) << "level " << c.level;
  }
}

}  // namespace

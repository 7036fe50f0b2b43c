// The monster list: making monsters for the floor, the per-frame step that
// drops the dead, and its questions about all its units: overlapping bodies
// and attack circles.
#include <gtest/gtest.h>

#include "tests/world/BattleWorldFixture.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/monsters/Monster.h"

namespace {

using battletest::BattleWorld;
using battletest::listOf;

class MonsterListUnits : public BattleWorld {};

// The dead unit sits between two living ones, so the check on the last unit's stateFrame catches
// an erase that skips the element sliding into the freed slot.
TEST_F(MonsterListUnits, UpdateStepsTheLivingAndErasesTheDead) {
  auto first = addMonster(300, 300);
  auto dead = addMonster(400, 300);
  auto last = addMonster(500, 300);
  dead->hp = 0;
  // The weak pointer and the reset below leave the list as the only owner, so expired() after
  // update shows the erase released the unit.
  const std::weak_ptr<battletest::Fighter> gone = dead;
  dead.reset();
  MonsterList& monsters = *world->monsters;
  EXPECT_EQ(monsters.focus, -1);

  monsters.update();
  ASSERT_EQ(monsters.units.size(), 2u);
  EXPECT_EQ(monsters.units[0], first);
  EXPECT_EQ(monsters.units[1], last) << "the unit after the erased one is stepped too";
  EXPECT_EQ(first->stateFrame, 1);
  EXPECT_EQ(last->stateFrame, 1);
  EXPECT_TRUE(gone.expired());
}

// The floor's monsters come from the world's dungeon, made on the current
// floor's level; a dungeon without a pool makes none and draws nothing.
TEST_F(MonsterListUnits, SpawnMakesAMonsterOfTheCurrentFloor) {
  MonsterList& monsters = *world->monsters;
  world->floorMap->floor = 3;
  monsters.spawn(*world, 300, 300);
  EXPECT_TRUE(monsters.units.empty()) << "no dungeon";
  world->dungeon = makeInWorld<DungeonInfo>();
  monsters.spawn(*world, 300, 300);
  EXPECT_TRUE(monsters.units.empty()) << "an unknown dungeon";
  EXPECT_TRUE(random.draws.empty());

  world->dungeon->id = 2;
  // The first scripted value, 1, is the pool pick and selects the second grade; the recorded bound
  // of 3 for a pool of four shows the pick runs from 0 to 3.
  script({1, 8, 8});
  monsters.spawn(*world, 300, 300);
  ASSERT_EQ(monsters.units.size(), 1u);
  const auto* monster = dynamic_cast<const Monster*>(monsters.units[0].get());
  ASSERT_NE(monster, nullptr);
  EXPECT_EQ(monster->grade, 1) << "the second grade of the upper floors' pool";
  EXPECT_EQ(monster->level, 3);
  EXPECT_EQ(random.bounds.front(), 3) << "one draw over the pool of four";
}

// Measured from the asker, 40 px apart only touches and is left out while 39 px counts, so the
// overlap test is strict; the asker itself and the far unit are left out too.
TEST_F(MonsterListUnits, OverlapsLeaveOutTheAskerAndTouchingBodies) {
  auto asker = addMonster(300, 300);
  auto touching = addMonster(340, 300);
  auto overlapping = addMonster(300, 339);
  auto far = addMonster(500, 500);
  MonsterList& monsters = *world->monsters;

  ASSERT_EQ(monsters.queryOverlaps(*asker), 1);
  EXPECT_EQ(monsters.overlapBuffer[0], overlapping.get());
}

TEST_F(MonsterListUnits, OverlapsBeyondTheBufferAreNotWritten) {
  // Each monster is within a few pixels of the probe, so all of them overlap it; the count stops
  // at the buffer size instead of including the six extra.
  for (int i = 0; i < MonsterList::kOverlapBufferSize + 6; ++i) addMonster(300, 300 + i * 0.1);
  const Unit probe(*world, 300, 300, 20);
  EXPECT_EQ(world->monsters->queryOverlaps(probe), MonsterList::kOverlapBufferSize);
}

TEST_F(MonsterListUnits, AnEmptyListAnswersZero) {
  const Unit probe(*world, 300, 300, 20);
  EXPECT_EQ(world->monsters->queryOverlaps(probe), 0);
  // With no units the attack returns 0 and no hit test makes a draw.
  EXPECT_EQ(world->monsters->attackAll(0, nullptr, 300, 300, 100, listOf({{5, 999, 0, 0, -1}}, 0)), 0);
  EXPECT_TRUE(random.bounds.empty());
}

// Two monsters in reach; the attack is a fixed 5 points, and each hit test
// draws once.
TEST_F(MonsterListUnits, TheLimitCountsUnitsLandedOn) {
  struct Case {
    const char* what;
    int limit;
    std::vector<int> draws;
    double firstHp, secondHp;
    int sum;
  };
  // Each hit test draws once, and the case texts make 65536 a miss and 0 a hit. The first case
  // shows that a miss does not use up limit 1, so the second monster is still tried.
  const Case cases[] = {
      {"limit 1, the first missed: lands on the second", 1, {65536, 0}, 100, 95, 1},
      {"limit 1, the first hit: the second is not attacked", 1, {0, 0}, 95, 100, 1},
      {"no limit: both", 0, {0, 0}, 95, 95, 2},
  };
  for (const Case& c : cases) {
    world->monsters->clear();
    auto first = addMonster(300, 300);
    auto second = addMonster(320, 300);
    script(c.draws);
    // The circle of radius 10 at (310, 300) lies 10 px from each monster's centre, so both are in
    // reach; the fixed 5 points take hp from 100 to 95.
    const int sum = world->monsters->attackAll(c.limit, nullptr, 310, 300, 10,
                                               listOf({{5, 0.9, AttackFlag::Fixed, 0, -1}}, 0));
    EXPECT_EQ(sum, c.sum) << c.what;
    EXPECT_EQ(first->hp, c.firstHp) << c.what;
    EXPECT_EQ(second->hp, c.secondHp) << c.what;
  }
}

TEST_F(MonsterListUnits, AnAttackerNeverHitsItselfAndOutOfReachIsSpared) {
  auto attacker = addMonster(300, 300);
  auto near = addMonster(330, 300);
  auto far = addMonster(420, 300);
  const int sum = world->monsters->attackAll(0, attacker.get(), 300, 300, 30,
                                             listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0));
  // The attacker stands at the circle's centre yet is skipped; the unit 30 px away is hit and the
  // one 120 px away is not.
  EXPECT_EQ(sum, 1);
  EXPECT_EQ(attacker->hp, 100);
  EXPECT_EQ(near->hp, 95);
  EXPECT_EQ(far->hp, 100);
}

TEST_F(MonsterListUnits, AKillAddsTheVictimsExperience) {
  auto weak = addMonster(300, 300);
  weak->hp = 3;
  weak->exp = 12;
  auto strong = addMonster(310, 300);
  const int sum = world->monsters->attackAll(0, nullptr, 300, 300, 30,
                                             listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0));
  // The weak unit, at 3 hp, dies to the 5 points and adds its 12 exp; the surviving unit adds 1,
  // giving 13.
  EXPECT_EQ(sum, 12 + 1);
}

}  // namespace

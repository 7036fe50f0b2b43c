// An attack effect's one blow: who it reaches (never the player when she
// made it, never the attacker itself), who gains the experience, and when.
#include <gtest/gtest.h>

#include <memory>

#include "tests/world/BattleWorldFixture.h"
#include "world/effects/AttackEffect.h"

namespace {

using battletest::BattleWorld;
using battletest::Fighter;
using battletest::listOf;

// Puts the player at (300, 300) with 50 hp, so a 5-point blow that reaches her leaves 45. The
// monsters' expectations assume they start at 100 hp.
class AttackEffectBlow : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    Character& player = addPlayer(300, 300);
    player.maxHp = 50;
    player.hp = 50;
  }
  // A fixed 5-point blow that always lands.
  static std::shared_ptr<AttackDataList> blow() { return listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0); }
  // Steps until update() reports the effect finished. An effect that never finishes would keep
  // this loop spinning.
  static void runOut(AttackEffect& effect) {
    while (!effect.update()) {
    }
  }
};

// The effect strikes on frame 2 and lives 3 frames. near (20 away) drops to 95 and far stays
// untouched. The expected 1 + 7 adds weak's exp of 7, set just below, to one more point.
TEST_F(AttackEffectBlow, ByThePlayerSparesHerAndGivesHerTheSum) {
  auto near = addMonster(320, 300);
  auto weak = addMonster(280, 300);
  weak->hp = 2;
  weak->exp = 7;
  auto far = addMonster(600, 600);
  AttackEffect effect(*world, 2, 300, 300, 30, world->player, blow());
  effect.lifetime = 3;
  runOut(effect);
  EXPECT_EQ(world->player->hp, 50);
  EXPECT_EQ(near->hp, 95);
  EXPECT_EQ(far->hp, 100);
  EXPECT_EQ(world->player->exp, 1 + 7);
}

// The attacker stands 20 from the centre, well within reach, yet stays at 100. Its exp of 2
// matches the two targets it landed on, one point each, as in the last test.
TEST_F(AttackEffectBlow, ByAMonsterHitsThePlayerAndTheOthersButNotItself) {
  auto attacker = addMonster(320, 300);
  auto other = addMonster(290, 310);
  AttackEffect effect(*world, 1, 300, 300, 30, attacker, blow());
  // With hit frame 1 and no lifetime set, the first update both strikes and reports the effect
  // finished.
  EXPECT_TRUE(effect.update());
  EXPECT_EQ(world->player->hp, 45);
  EXPECT_EQ(other->hp, 95);
  EXPECT_EQ(attacker->hp, 100);
  EXPECT_EQ(attacker->exp, 2);
}

TEST_F(AttackEffectBlow, ATrapHitsEveryoneAndGivesNobodyExperience) {
  auto monster = addMonster(320, 300);
  // A null attacker is credited to nobody, so neither side's exp moves.
  AttackEffect effect(*world, 1, 300, 300, 30, nullptr, blow());
  effect.update();
  EXPECT_EQ(world->player->hp, 45);
  EXPECT_EQ(monster->hp, 95);
  EXPECT_EQ(world->player->exp, 0);
  EXPECT_EQ(monster->exp, 0);
}

// Frames count from 1. Hit frame 3 strikes inside a 5-frame life. Hit frame 5 strikes on the very
// update that finishes the effect. Hit frames 0 and 6 never come up, so the player keeps 50.
TEST_F(AttackEffectBlow, StrikesOnlyOnItsHitFrame) {
  struct Case {
    int hitFrame, lifetime;
    double playerHpAfter;
  };
  const Case cases[] = {{3, 5, 45}, {0, 5, 50}, {6, 5, 50}, {5, 5, 45}};
  for (const Case& c : cases) {
    // The same player serves every case, so her hp is reset before each effect.
    world->player->hp = 50;
    AttackEffect effect(*world, c.hitFrame, 300, 300, 30, nullptr, blow());
    effect.lifetime = c.lifetime;
    EXPECT_TRUE(effect.pausable);
    EXPECT_EQ(effect.height, 0);
    for (int f = 1; f < c.lifetime; ++f) {
      ASSERT_FALSE(effect.update());
      if (f < c.hitFrame) {
        ASSERT_EQ(world->player->hp, 50) << "before the hit frame";
      }
    }
    EXPECT_TRUE(effect.update()) << "finished on its lifetime";
    EXPECT_EQ(world->player->hp, c.playerHpAfter) << "hit frame " << c.hitFrame;
  }
}

// The effect keeps its own share of the attacker. Once the test's pointer and the monster list let
// go, the weak pointer stays alive, and the attacker still collects 1 exp for the blow on the
// player.
TEST_F(AttackEffectBlow, KeepsItsAttackerAfterTheListLetsGo) {
  auto attacker = addMonster(400, 400);
  std::weak_ptr<BattleUnit> watch = attacker;
  AttackEffect effect(*world, 2, 300, 300, 30, attacker, blow());
  effect.lifetime = 2;
  attacker.reset();
  world->monsters->clear();
  ASSERT_FALSE(watch.expired());
  runOut(effect);
  EXPECT_EQ(watch.lock()->exp, 1) << "the player was hit";
}

}  // namespace

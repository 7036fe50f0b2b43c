// What the shooting kinds put on the floor: the sylph's arrow on its shoot
// frame with the cooldown reloaded, the sorceress's storm or homing arrows
// and the knight's fan of arrows at their frames, and each kind's sheet
// loaded at its first draw. The effects load their pictures, so the
// platform runs on the headless host with stand-in pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "support/Constants.h"
#include "tests/world/EffectWorldFixture.h"
#include "world/effects/FireArrow.h"
#include "world/effects/FireArrow2.h"
#include "world/effects/ThnderStrom.h"
#include "world/monsters/Armor.h"
#include "world/monsters/Qudo.h"
#include "world/monsters/Sylph.h"

namespace {

// Fixture that places shooting monsters at (600, 600), steps them frame by frame, and checks the
// attack lists their effects carry.
class ShootingMonsters : public EffectWorld {
 protected:
  // Made and set up awake on floor `level` at (600, 600), facing `facing`.
  template <class Kind>
  std::shared_ptr<Kind> make(int grade, int level, double facing) {
    // The map's current floor is set to the same level passed to the constructor, so the two agree
    // while the monster is built.
    world.floorMap->floor = level;
    // Scripts the random draws before construction and init, so any draw they make is fixed; these
    // values are not checked anywhere.
    script({8, 8, 1});
    // Armor's grade gets Armor::kReach as its third argument, and every other grade gets 30.
    auto monster = std::make_shared<Kind>(world, grade, grade == Armor::kGrade ? Armor::kReach : 30, 600, 600, level);
    monster->init();
    // Position and facing are set after init, so whatever init chose is overridden.
    monster->x = 600;
    monster->y = 600;
    monster->facing = facing;
    return monster;
  }
  // Steps the monster until its state frame is `frame`, checking that no
  // effect appeared before.
  void stepTo(Monster& monster, int frame) {
    // For frame 44 the loop checks for effects on every step up to state frame 43, and the step
    // after the loop reaches 44; effects made on that last step are left to the caller. A failed
    // ASSERT returns only from this helper.
    while (monster.stateFrame < frame - 1) {
      monster.subStep();
      ASSERT_TRUE(mapEffects().empty()) << "at state frame " << monster.stateFrame;
    }
    monster.subStep();
  }
  // A fixed blow is one entry owned as a single object, with accuracy 1.0, 30 frames, effect kind
  // 0 and the flags pattern all shooters share here; only its value differs by attacker.
  static void expectFixedBlow(const AttackDataList& list, double value) {
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.stopMode, AttackDataList::kStopAtFirstMiss);
    EXPECT_EQ(list.ownership, AttackDataList::kOwnsOne);
    const AttackData& entry = list.entries[0];
    EXPECT_EQ(entry.value, value);
    EXPECT_EQ(entry.accuracy, 1.0);
    EXPECT_EQ(entry.flags, 0x210);
    EXPECT_EQ(entry.frames, 30);
    EXPECT_EQ(entry.effectKind, 0);
  }
};

TEST_F(ShootingMonsters, ASylphShootsOnItsShootFrameReloadsAndGoesBackToIdle) {
  struct Case {
    int grade;
    int colour;
  };
  // Grade 6 tints its arrow green, grade 7 leaves it untinted.
  for (const Case c : {Case{6, FireArrow::kGreen}, Case{7, FireArrow::kNoTint}}) {
    SCOPED_TRACE(c.grade);
    // Clearing before each case keeps the previous case's arrow out of mapEffects.
    world.effects->clear();
    addPlayer(600, 300);
    // Facing starts at pi/3 so the turn to pi/2 on frame 1 is visible.
    auto sylph = make<Sylph>(c.grade, 6, kPi / 3);
    sylph->setState(BattleUnit::kAttack);
    ASSERT_EQ(sylph->state, BattleUnit::kAttack);
    // The heroine straight up the map: the sylph turns to her on frame 1.
    stepTo(*sylph, Sylph::kShootFrame - 1);
    const double facing = sylph->facing;
    // The arrow leaves from where the sylph stands before this step's creep.
    const double x = sylph->x;
    const double y = sylph->y;
    sylph->subStep();
    EXPECT_NEAR(facing, kPi / 2, 1e-9);
    const std::vector<UnitEffect*> made = mapEffects();
    ASSERT_EQ(made.size(), 1u);
    auto* arrow = dynamic_cast<FireArrow*>(made[0]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(dynamic_cast<FireArrow2*>(arrow), nullptr);
    // The arrow starts 20 px ahead along the facing, with y subtracted because the map's y grows
    // downward. At facing pi/2 it sits 20 px above the sylph with ax ≈ 0 and ay = -0.25.
    EXPECT_NEAR(arrow->x, x + 20 * std::cos(facing), 1e-9);
    EXPECT_NEAR(arrow->y, y - 20 * std::sin(facing), 1e-9);
    EXPECT_NEAR(arrow->ax, 0.25 * std::cos(facing), 1e-12);
    EXPECT_NEAR(arrow->ay, -0.25 * std::sin(facing), 1e-12);
    EXPECT_EQ(arrow->colour, c.colour);
    EXPECT_TRUE(arrow->sound.loaded);
    EXPECT_EQ(arrow->attacker, sylph);
    // The sylph shares its own attack list with the arrow, unlike the sorceress's arrows.
    EXPECT_EQ(arrow->list, sylph->attackList);
    EXPECT_EQ(sylph->cooldown, Sylph::kCooldownReload);
    // Two more steps finish the attack without a second arrow.
    sylph->subStep();
    EXPECT_EQ(sylph->state, BattleUnit::kAttack);
    sylph->subStep();
    EXPECT_EQ(sylph->state, BattleUnit::kIdle) << "the attack ends with its 32 frames";
    EXPECT_EQ(mapEffects().size(), 1u) << "one arrow per attack";
  }
}

TEST_F(ShootingMonsters, TheSorceressCastsAStormOrTwoHomingArrowsAtTheEndOfHerSecondCell) {
  struct Case {
    const char* name;
    int coin;
  };
  // Coin 1 picks the storm, and coin 0 picks the pair of arrows.
  for (const Case c : {Case{"the storm", 1}, Case{"the arrows", 0}}) {
    SCOPED_TRACE(c.name);
    world.effects->clear();
    addPlayer(900, 900);
    auto qudo = make<Qudo>(Qudo::kGrade, 15, 0.5);
    qudo->setState(Monster::kSpecial);
    ASSERT_EQ(qudo->state, Monster::kSpecial);
    // The second scripted value, 32, is drawn only on the storm path.
    script({c.coin, 32});
    stepTo(*qudo, 32);
    const std::vector<UnitEffect*> made = mapEffects();
    if (c.coin != 0) {
      // random.bounds records the bound of each draw: the storm path draws twice (bounds 1 and
      // 128), the arrow path once.
      EXPECT_EQ(random.bounds, (std::vector<int>{1, 128}));
      ASSERT_EQ(made.size(), 1u);
      auto* storm = dynamic_cast<ThnderStrom*>(made[0]);
      ASSERT_NE(storm, nullptr);
      EXPECT_EQ(storm->x, 600);
      EXPECT_EQ(storm->y, 600);
      // pi/2 is 32/128 of a full turn, matching the scripted second draw.
      EXPECT_DOUBLE_EQ(storm->startAngle, kPi / 2);
      EXPECT_EQ(storm->attacker, qudo);
      // The storm's blow is 2 * 10 * 10 = 200.
      expectFixedBlow(*storm->list, 2 * 10 * 10);
    } else {
      EXPECT_EQ(random.bounds, (std::vector<int>{1}));
      ASSERT_EQ(made.size(), 2u);
      for (int k = 0; k < 2; ++k) {
        auto* arrow = dynamic_cast<FireArrow2*>(made[static_cast<std::size_t>(k)]);
        ASSERT_NE(arrow, nullptr);
        // k = 0 gives i = -1, with heading -(-2pi/3 + 0.5) ≈ 1.594; k = 1 gives i = 1, with
        // heading ≈ -2.594. The arrows leave on either side and home in on the player at pi/64 per
        // step.
        const int i = k == 0 ? -1 : 1;
        EXPECT_EQ(arrow->x, 600);
        EXPECT_EQ(arrow->y, 600);
        EXPECT_NEAR(arrow->heading, -(i * 2 * kPi / 3 + 0.5), 1e-12) << i;
        EXPECT_EQ(arrow->turnRate, kPi / 64);
        EXPECT_EQ(arrow->accel, 0.25);
        EXPECT_EQ(arrow->colour, FireArrow::kMagenta);
        // Only the first arrow loads a sound, so the pair plays one.
        EXPECT_EQ(arrow->sound.loaded, i == -1);
        EXPECT_EQ(arrow->target, world.player);
        EXPECT_EQ(arrow->attacker, qudo);
        expectFixedBlow(*arrow->list, 150);
      }
      // FireArrow2 derives from FireArrow, so the static cast reaches the shared list member.
      EXPECT_NE(static_cast<FireArrow*>(made[0])->list, static_cast<FireArrow*>(made[1])->list)
          << "each arrow its own list";
    }
    // The cast ends her special within the step that made the effects.
    EXPECT_EQ(qudo->state, BattleUnit::kIdle) << "back to idle in the same step";
    EXPECT_EQ(qudo->cooldown, Qudo::kSpecialCooldown);
  }
}

TEST_F(ShootingMonsters, TheKnightFansThreeArrowsAtFrame44AndEndsHisSpecialAt84) {
  addPlayer(900, 900);
  auto armor = make<Armor>(Armor::kGrade, 10, 1.0);
  // A preset cooldown of 3 shows that the special leaves it untouched.
  armor->cooldown = 3;
  armor->setState(Monster::kSpecial);
  stepTo(*armor, 44);
  const std::vector<UnitEffect*> made = mapEffects();
  ASSERT_EQ(made.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    auto* arrow = dynamic_cast<FireArrow*>(made[static_cast<std::size_t>(k)]);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(dynamic_cast<FireArrow2*>(arrow), nullptr);
    const int i = k - 1;
    // The fan spreads pi/8 either side of facing 1.0: about 0.607, 1.0 and 1.393 radians, all
    // leaving from the knight's own spot with no forward offset.
    const double phi = 1.0 + i * kPi / 8;
    EXPECT_EQ(arrow->x, 600);
    EXPECT_EQ(arrow->y, 600);
    EXPECT_NEAR(arrow->ax, 0.25 * std::cos(phi), 1e-12) << i;
    EXPECT_NEAR(arrow->ay, -0.25 * std::sin(phi), 1e-12) << i;
    EXPECT_EQ(arrow->colour, FireArrow::kNoTint);
    EXPECT_EQ(arrow->sound.loaded, i == -1);
    EXPECT_EQ(arrow->attacker, armor);
    expectFixedBlow(*arrow->list, 30);
  }
  // Frames 45 to 83 stay in the special and make no further arrows.
  while (armor->stateFrame < 83) {
    armor->subStep();
    ASSERT_EQ(armor->state, Monster::kSpecial);
  }
  EXPECT_EQ(mapEffects().size(), 3u);
  armor->subStep();
  EXPECT_EQ(armor->state, BattleUnit::kIdle);
  EXPECT_EQ(armor->cooldown, 3) << "his special sets no cooldown";
}

TEST_F(ShootingMonsters, EachKindLoadsItsSheetAtItsFirstDrawOnTheCurrentCell) {
  struct Case {
    int grade;
    AssetId sheet;
    int w, h;
  };
  const Case cases[] = {
      {6, AssetId::SylphSheet1, 128, 64},
      {7, AssetId::SylphSheet2, 128, 64},
      {18, AssetId::QudoraSheet, 300, 512},
      {19, AssetId::KnightSheet, 256, 1280},
  };
  // The camera is placed for the draws; every monster in this test stands at (600, 600).
  screen.camera.setPosition(600, 300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grade);
    writeGreyPicture(c.sheet, c.w, c.h);
    std::shared_ptr<Monster> monster;
    // The grade picks the class: Qudo and Armor by their grade constants, and grades 6 and 7 go to
    // Sylph.
    if (c.grade == Qudo::kGrade) {
      monster = make<Qudo>(c.grade, 10, 0);
    } else if (c.grade == Armor::kGrade) {
      monster = make<Armor>(c.grade, 10, 0);
    } else {
      monster = make<Sylph>(c.grade, 10, 0);
    }
    // Construction and init leave the sheet unloaded; only the draw loads it, from the catalog
    // entry for that asset.
    ASSERT_FALSE(monster->sheet.loaded);
    monster->draw(screen);
    ASSERT_TRUE(monster->sheet.loaded);
    EXPECT_EQ(monster->sheet.entry, &resource(c.sheet));
    EXPECT_EQ(monster->sprite, &monster->sheet);
    // The loaded sheet shows the first animation entry's cell.
    EXPECT_EQ(monster->sheet.row, monster->animation[0].cell);
  }
}

}  // namespace

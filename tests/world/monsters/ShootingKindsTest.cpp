// The shooting kinds without pictures: the sylphs' and the bosses' numbers by
// level and grade, their names, the draws of their setting up, when a sylph
// decides to shoot, the bosses' idle steps with the special state, their hurt
// state and the dying blink that ends the floor. Floors are made and stepped
// without the platform, so none of this starts it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"
#include "world/monsters/Armor.h"
#include "world/monsters/Qudo.h"
#include "world/monsters/Sylph.h"

namespace {

using battletest::BattleWorld;

// Counts the floor ends the world asks for.
class FloorEndHost : public battletest::MessageHost {
 public:
  // Counts each endFloor call so a test can require exactly one floor end.
  void endFloor() override { ++floorEnds; }
  int floorEnds = 0;
};

class ShootingKinds : public BattleWorld {
 protected:
  // Made and set up on floor `level` at (600, 600), in the middle of the room.
  template <class Kind>
  std::shared_ptr<Kind> make(int grade, int level, std::vector<int> draws = {}) {
    // The world's floor is set to the same level the monster is given, so anything in setup that
    // reads the world's floor sees that level.
    world->floorMap->floor = level;
    // Scripted before construction and init, so every draw their setup makes is taken from these
    // values and its bound recorded.
    script(std::move(draws));
    // The knight's grade takes Armor::kReach; every other grade gets reach 30.
    auto monster = std::make_shared<Kind>(*world, grade, grade == Armor::kGrade ? Armor::kReach : 30, 600, 600, level);
    monster->init();
    return monster;
  }
};

TEST_F(ShootingKinds, NumbersByLevelAndGrade) {
  struct Case {
    const char* kind;
    int grade, level;
    double hp, atk, def;
    int exp;
    double spd;
    int reload, hitFrame;
    std::string name;
  };
  const Case cases[] = {
      {"sylph", 6, 6, 18, 16, 2, 43, 3, 32, 30, "シルフ"},
      {"salamander", 7, 9, 85, 59, 3, 108, 3, 32, 30, "サラマンダー"},
      {"sylph on the first floor", 6, 1, 7, 4, 1, 13, 2, 32, 30, "シルフ"},
      {"sorceress", 18, 15, 600, 150, 100, 1500, 0.00001, 40, 20, "クドラ"},
      {"sorceress, shallow", 18, 4, 160, 40, 56, 400, 0.00001, 40, 20, "クドラ"},
      {"knight", 19, 10, 200, 35, 10, 500, 1.0, 10, 26, "暗黒騎士"},
      {"knight on an odd floor", 19, 5, 100, 17.5, 5, 250, 1.0, 10, 26, "暗黒騎士"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::shared_ptr<Monster> m;
    if (c.grade == Qudo::kGrade) {
      m = make<Qudo>(c.grade, c.level);
    } else if (c.grade == Armor::kGrade) {
      m = make<Armor>(c.grade, c.level);
    } else {
      m = make<Sylph>(c.grade, c.level);
    }
    // The knight's rows scale with the floor: level 10 gives hp 200, atk 35, def 10 and exp 500,
    // and level 5 exactly half of each.
    EXPECT_EQ(m->hp, c.hp);
    // maxHp holds the integer part of hp.
    EXPECT_EQ(m->maxHp, static_cast<int>(c.hp));
    EXPECT_EQ(m->atk, c.atk);
    EXPECT_EQ(m->def, c.def);
    EXPECT_EQ(m->exp, c.exp);
    EXPECT_EQ(m->spd, c.spd);
    EXPECT_EQ(m->cooldownReload, c.reload);
    EXPECT_EQ(m->hitFrame, c.hitFrame);
    EXPECT_EQ(m->cooldown, 0);
    EXPECT_EQ(m->hurtTimer, 0);
    EXPECT_EQ(m->name(), c.name);
    // The sprite already points at the sheet, but the sheet is not loaded, which keeps setup off
    // the platform.
    EXPECT_EQ(m->sprite, &m->sheet);
    EXPECT_FALSE(m->sheet.loaded) << "the sheet waits for the first draw";
    const bool boss = c.grade >= Qudo::kGrade;
    // Bosses, grade Qudo::kGrade and above, start with noticeTimer 999; the sylph kinds start at
    // 0.
    EXPECT_EQ(m->noticeTimer, boss ? 999 : 0);
  }
}

// Each kind names only its own grades: grade 5 for a sylph, and each boss given the other boss's
// grade, get no name.
TEST_F(ShootingKinds, AGradeOfAnotherKindHasNoName) {
  EXPECT_EQ(make<Sylph>(5, 3)->name(), "");
  EXPECT_EQ(make<Qudo>(19, 3)->name(), "");
  EXPECT_EQ(make<Armor>(18, 3)->name(), "");
}

TEST_F(ShootingKinds, ASylphStepsAtRandomThenWakesOrSleepsByTheFloor) {
  struct Case {
    int floor;
    std::vector<int> draws;
    std::vector<int> bounds;
    double dx, dy;
    int state;
  };
  // The first two draws, each with bound 16, set the first step as dx = (8 - a) / 4 and dy = (8 -
  // b) / 4: 16 and 0 give (-2, 2), 9 and 7 give (-0.25, 0.25), and 8 and 8 give no move. The third
  // draw's bound is 5 on floors 1, 5 and 9 and 1 on floors 3 and 4, and its value together with
  // the floor decides asleep or idle.
  const Case cases[] = {
      {1, {16, 0, 0}, {16, 16, 5}, -2, 2, BattleUnit::kIdle},
      {1, {8, 8, 1}, {16, 16, 5}, 0, 0, BattleUnit::kAsleep},
      {3, {9, 7, 1}, {16, 16, 1}, -0.25, 0.25, BattleUnit::kIdle},
      {4, {8, 8, 0}, {16, 16, 1}, 0, 0, BattleUnit::kAsleep},
      {5, {8, 8, 1}, {16, 16, 5}, 0, 0, BattleUnit::kIdle},
      {9, {8, 8, 0}, {16, 16, 5}, 0, 0, BattleUnit::kAsleep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.floor);
    auto sylph = make<Sylph>(6, c.floor, c.draws);
    EXPECT_EQ(random.bounds, c.bounds);
    EXPECT_DOUBLE_EQ(sylph->x, 600 + c.dx);
    EXPECT_DOUBLE_EQ(sylph->y, 600 + c.dy);
    EXPECT_EQ(sylph->state, c.state);
  }
}

TEST_F(ShootingKinds, ASylphsArrowCarriesItsOwnOneEntryList) {
  auto sylph = make<Sylph>(7, 9);
  const AttackDataList& list = *sylph->attackList;
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.stopMode, AttackDataList::kStopWhenFirstMisses);
  EXPECT_EQ(list.ownership, AttackDataList::kOwnsOne);
  const AttackData& entry = list.entries[0];
  // The entry's value matches the salamander's atk of 59 at level 9.
  EXPECT_EQ(entry.value, 59);
  EXPECT_EQ(entry.accuracy, 10.0);
  EXPECT_EQ(entry.flags, 0x10002);
  EXPECT_EQ(entry.frames, 16);
  EXPECT_EQ(entry.effectKind, 0);
}

TEST_F(ShootingKinds, TheBossesTakeTheirFirstStepAlongTheirSpeedAndStartAwake) {
  auto qudo = make<Qudo>(Qudo::kGrade, 15, {5, 5, 5});
  // The sorceress's setup leaves all three scripted values unread; her first step is a fixed
  // offset from (600, 600), as is the knight's.
  EXPECT_TRUE(random.bounds.empty()) << "a boss draws nothing";
  EXPECT_NEAR(qudo->x, 600 + 2.0943951, 1e-7);
  EXPECT_NEAR(qudo->y, 600 + 0.0000209, 1e-7);
  EXPECT_EQ(qudo->state, BattleUnit::kIdle);
  auto armor = make<Armor>(Armor::kGrade, 10);
  EXPECT_NEAR(armor->x, 600 + 1.1316065, 1e-7);
  EXPECT_NEAR(armor->y, 600 + 1.7623727, 1e-7);
  EXPECT_EQ(armor->state, BattleUnit::kIdle);
}

TEST_F(ShootingKinds, ASylphShootsOnlyOnIdleStepsFiveTwentyFiveAndSoOnWithTheHeroineInSight) {
  struct Case {
    const char* name;
    int cooldown, stateFrame;
    double px, py;
    std::vector<int> draws;
    int answer;
    std::vector<int> bounds;
  };
  // The room is tiles 1 to 20: (2000, 2000) lies in the wall beyond it.
  const Case cases[] = {
      {"in the room, one chance in three", 0, 5, 1200, 1200, {0}, 1, {2}},
      {"the chance missed", 0, 5, 1200, 1200, {2}, 0, {2}},
      {"step 25", 0, 25, 1200, 1200, {0}, 1, {2}},
      {"step 6", 0, 6, 1200, 1200, {0}, 0, {}},
      {"cooling down", 1, 5, 1200, 1200, {0}, 0, {}},
      {"out of sight", 0, 5, 2000, 2000, {0}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // By the earlier table, draws 8 and 8 leave her at (600, 600); the assert confirms that the
    // third value, 1, keeps her idle on floor 6.
    auto sylph = make<Sylph>(6, 6, {8, 8, 1});
    ASSERT_EQ(sylph->state, BattleUnit::kIdle);
    sylph->cooldown = c.cooldown;
    sylph->stateFrame = c.stateFrame;
    script(c.draws);
    // A shot needs cooldown 0, an idle step of 5 or 25 (6 does not qualify) and the heroine in
    // sight. Only then is one draw with bound 2 made, where 0 shoots and 2 does not; a failed
    // condition makes no draw at all.
    EXPECT_EQ(sylph->decideAttack(c.px, c.py), c.answer);
    EXPECT_EQ(random.bounds, c.bounds);
    EXPECT_EQ(sylph->state, c.answer == 1 ? BattleUnit::kAttack : BattleUnit::kIdle);
  }
}

TEST_F(ShootingKinds, TheSorceressesIdleStepCoolsDownTwiceAndStartsHerSpecialOrHerBite) {
  struct Case {
    const char* name;
    int cooldown;
    int stateFrameBefore;
    double playerDistance;
    std::vector<int> draws;
    int cooldownAfter;
    std::vector<int> bounds;
    int state;
  };
  // The step lowers the cooldown by two first: 2 ends at 0 and allows the special, 3 ends at 1 and
  // blocks it although the draw is still made, and 4 ends at 2 and blocks the bite. The special is
  // tried only when stateFrame starts the step at 9, with one draw of bound 10 in which 0
  // succeeds. A heroine at 43 px is bitten and one at 45 px is not, and the bite overrides a
  // special won in the same step.
  const Case cases[] = {
      {"the special, one chance in eleven", 0, 9, 300, {0}, 0, {10}, Monster::kSpecial},
      {"the chance missed", 0, 9, 300, {3}, 0, {10}, BattleUnit::kIdle},
      {"only every tenth step", 0, 8, 300, {0}, 0, {}, BattleUnit::kIdle},
      {"two down to 0 in one step", 2, 9, 300, {0}, 0, {10}, Monster::kSpecial},
      {"still cooling down after the draw", 3, 9, 300, {0}, 1, {10}, BattleUnit::kIdle},
      {"the bite replaces the special of the same step", 0, 9, 43, {0}, 0, {10}, BattleUnit::kAttack},
      {"a bite, no special", 0, 3, 43, {}, 0, {}, BattleUnit::kAttack},
      {"no bite from 45 pixels", 0, 3, 45, {}, 0, {}, BattleUnit::kIdle},
      {"no bite while cooling down", 4, 3, 43, {}, 2, {}, BattleUnit::kIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto qudo = make<Qudo>(Qudo::kGrade, 15);
    // Init already took her first step, so she is put back at (600, 600) before the heroine's
    // distance is measured from there.
    qudo->x = 600;
    qudo->y = 600;
    // Her bite is tested after her (all but nil) step toward the heroine.
    addPlayer(600 + c.playerDistance, 600);
    qudo->cooldown = c.cooldown;
    qudo->stateFrame = c.stateFrameBefore;
    script(c.draws);
    // subStep steps whatever state she is in; here that is idle.
    qudo->subStep();
    EXPECT_EQ(qudo->cooldown, c.cooldownAfter);
    EXPECT_EQ(random.bounds, c.bounds);
    EXPECT_EQ(qudo->state, c.state);
  }
}

TEST_F(ShootingKinds, ALethargicBossNeitherMovesNorCoolsDownNorDraws) {
  auto qudo = make<Qudo>(Qudo::kGrade, 15);
  auto armor = make<Armor>(Armor::kGrade, 10);
  addPlayer(1000, 1000);
  for (Monster* boss : {static_cast<Monster*>(qudo.get()), static_cast<Monster*>(armor.get())}) {
    boss->statusTimers[kStatusLethargy] = 10;
    boss->cooldown = 5;
    boss->stateFrame = 9;
    const double x = boss->x;
    // With an empty script, any draw would show up in random.bounds, which must stay empty.
    script({});
    // For the sorceress, stateFrame 9 would allow a special try on this step, so the unchanged
    // cooldown, position and draws show that lethargy stops the whole idle step.
    EXPECT_EQ(boss->updateIdle(), 0);
    EXPECT_EQ(boss->cooldown, 5);
    EXPECT_EQ(boss->x, x);
    EXPECT_TRUE(random.bounds.empty());
  }
}

TEST_F(ShootingKinds, TheKnightWalksAtTheHeroineAndStartsHisSpecialWhateverHisCooldown) {
  struct Case {
    const char* name;
    int stateFrameBefore;
    std::vector<int> draws;
    std::vector<int> bounds;
    int state;
  };
  // The special is tried when the step reaches stateFrame 30 or 70, but not 31, with one draw of
  // bound 2 in which 0 succeeds.
  const Case cases[] = {
      {"step 30: one chance in three", 29, {0}, {2}, Monster::kSpecial},
      {"the chance missed", 29, {1}, {2}, BattleUnit::kIdle},
      {"step 70", 69, {0}, {2}, Monster::kSpecial},
      {"step 31", 30, {0}, {}, BattleUnit::kIdle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto armor = make<Armor>(Armor::kGrade, 10);
    // Far beyond his reach: the walk, not the strike, is tested here.
    addPlayer(armor->x + 300, armor->y + 400);
    armor->cooldown = 7;
    armor->stateFrame = c.stateFrameBefore;
    const double x = armor->x;
    const double y = armor->y;
    script(c.draws);
    armor->subStep();
    // Unlike the sorceress, the knight lowers the cooldown by one per step, and the remaining 6
    // does not stop his special.
    EXPECT_EQ(armor->cooldown, 6);
    EXPECT_NEAR(armor->x - x, 0.6, 1e-9);
    EXPECT_NEAR(armor->y - y, 0.8, 1e-9);
    EXPECT_EQ(random.bounds, c.bounds);
    EXPECT_EQ(armor->state, c.state);
  }
}

TEST_F(ShootingKinds, HitsStaggerTheSorceressButNeverTheLivingKnight) {
  auto qudo = make<Qudo>(Qudo::kGrade, 15);
  // With hurtTimer 2 she stays hurt for two steps and turns idle on the third; the hurt state
  // shows cell 3 alone.
  qudo->hurtTimer = 2;
  qudo->setState(BattleUnit::kHurt);
  ASSERT_EQ(qudo->state, BattleUnit::kHurt);
  ASSERT_EQ(qudo->animation.size(), 1u);
  EXPECT_EQ(qudo->animation[0].cell, 3);
  for (int step = 1; step <= 2; ++step) {
    qudo->subStep();
    EXPECT_EQ(qudo->state, BattleUnit::kHurt) << step;
  }
  qudo->subStep();
  EXPECT_EQ(qudo->state, BattleUnit::kIdle) << "back to idle when the stun has passed";

  auto armor = make<Armor>(Armor::kGrade, 10);
  armor->setState(Monster::kSpecial);
  armor->stateFrame = 12;
  // While alive the knight refuses the hurt state and keeps his special and its frame 12; at hp 0
  // the same call is accepted.
  armor->setState(BattleUnit::kHurt);
  EXPECT_EQ(armor->state, Monster::kSpecial);
  EXPECT_EQ(armor->stateFrame, 12);
  armor->hp = 0;
  armor->setState(BattleUnit::kHurt);
  EXPECT_EQ(armor->state, BattleUnit::kHurt) << "accepted once he is dead";
}

TEST_F(ShootingKinds, TheBossStatesAnimateAsTheirKindsDo) {
  struct Case {
    const char* name;
    int grade, state;
    std::vector<int> ends, cells;
  };
  const Case cases[] = {
      {"sorceress idle", 18, BattleUnit::kIdle, {16}, {0}},
      {"sorceress attack", 18, BattleUnit::kAttack, {16, 32}, {1, 2}},
      {"sorceress special", 18, Monster::kSpecial, {16, 32}, {1, 2}},
      {"knight idle", 19, BattleUnit::kIdle, {15, 30, 45, 60, 75, 90, 105}, {9, 8, 7, 9, 6, 5, 6}},
      {"knight attack", 19, BattleUnit::kAttack, {20, 24, 28, 32, 64}, {4, 3, 2, 1, 0}},
      {"knight special", 19, Monster::kSpecial, {40, 44, 48, 52, 84}, {4, 3, 2, 1, 0}},
      {"knight asleep", 19, BattleUnit::kAsleep, {16}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<Monster> boss;
    if (c.grade == Qudo::kGrade) {
      boss = make<Qudo>(c.grade, 10);
    } else {
      boss = make<Armor>(c.grade, 10);
    }
    boss->stateFrame = 7;
    boss->setState(c.state);
    EXPECT_EQ(boss->state, c.state);
    EXPECT_EQ(boss->stateFrame, 0);
    std::vector<int> ends;
    std::vector<int> cells;
    // The ends are cumulative frame times: the knight's idle runs through seven cells, one every
    // 15 frames, up to 105.
    for (const AnimFrame& frame : boss->animation) {
      ends.push_back(frame.endTime);
      cells.push_back(frame.cell);
    }
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(cells, c.cells);
  }
}

TEST_F(ShootingKinds, ABossStateOfNoKindIsTakenAsItIsAndStepsNothing) {
  auto qudo = make<Qudo>(Qudo::kGrade, 10);
  qudo->stateFrame = 4;
  // State 6 belongs to neither boss kind: it is stored, the frame is reset, and updateState
  // answers -1 without stepping.
  qudo->setState(6);
  EXPECT_EQ(qudo->state, 6);
  EXPECT_EQ(qudo->stateFrame, 0);
  EXPECT_EQ(qudo->updateState(), -1);
}

TEST_F(ShootingKinds, ABossEndsTheFloorOnceWhenItsDyingBlinkEnds) {
  FloorEndHost floorHost;
  for (int grade : {Qudo::kGrade, Armor::kGrade}) {
    SCOPED_TRACE(grade);
    std::shared_ptr<Monster> boss;
    if (grade == Qudo::kGrade) {
      boss = make<Qudo>(grade, 10);
    } else {
      boss = make<Armor>(grade, 10);
    }
    // The host and its counter are set again for each boss.
    world->host = &floorHost;
    floorHost.floorEnds = 0;
    boss->hp = 0;
    boss->hurtTimer = 30;
    boss->setState(BattleUnit::kHurt);
    ASSERT_EQ(boss->state, BattleUnit::kHurt);
    // Shown while (timer / 2) is even, the timer read before it counts down.
    std::vector<bool> shown;
    for (int step = 1; step < 30; ++step) {
      boss->subStep();
      shown.push_back(boss->sprite != nullptr);
      ASSERT_EQ(floorHost.floorEnds, 0) << step;
      ASSERT_TRUE(boss->isAlive()) << "still blinking";
    }
    // Worked from the timer read before it counts down: 30 / 2 = 15 is odd, so hidden; 29 and 28
    // give 14, shown; 27 and 26 give 13, hidden; 25 gives 12, shown.
    EXPECT_EQ(std::vector<bool>(shown.begin(), shown.begin() + 6),
              (std::vector<bool>{false, true, true, false, false, true}));
    // The 30th step ends the blink: one floor end, sprite and shadow hidden, and the boss no
    // longer alive.
    boss->subStep();
    EXPECT_EQ(floorHost.floorEnds, 1);
    EXPECT_EQ(boss->sprite, nullptr);
    EXPECT_FALSE(boss->shadowShown);
    EXPECT_FALSE(boss->isAlive());
    for (int step = 0; step < 5; ++step) boss->subStep();
    EXPECT_EQ(floorHost.floorEnds, 1) << "exactly once";
    EXPECT_EQ(boss->state, BattleUnit::kHurt);
  }
  // Without a scene the blink ends all the same.
  world->host = nullptr;
  auto armor = make<Armor>(Armor::kGrade, 10);
  armor->hp = 0;
  armor->hurtTimer = 1;
  armor->setState(BattleUnit::kHurt);
  // With the host null, a blink of one step still leaves the knight not alive.
  armor->subStep();
  EXPECT_FALSE(armor->isAlive());
}

}  // namespace

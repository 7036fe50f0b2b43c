// Applying attacks to a battle unit: the hit test and the damage formula
// against scripted draws, the stop rules, kills and their experience,
// statuses and their ticks, sub-steps, tints, animations and the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/world/BattleWorldFixture.h"

namespace {

using battletest::BattleWorld;
using battletest::Fighter;
using battletest::listOf;

// Tests the attack path of BattleUnit inside the BattleWorld fixture, which provides monsters
// through addMonster, a random source that replays scripted draws and records each requested bound
// in random.bounds, and a host that collects message lines. Most cases add a fresh monster, which
// starts at 100 HP, script the draws they expect, and pass a list built by listOf to
// receiveAttack. They then check HP, the return value, the number and bounds of the draws taken,
// and the exact lines. Attack entries read as value, accuracy, flags, frames and effect kind, and
// the second argument of listOf is the stop mode. The later fixtures drive update and subStep for
// status ticks, sub-steps, tints and the animation builders.
class BattleUnitAttack : public BattleWorld {};

// 65536 is the bound of the hit-test draw, and a hit needs a draw below that bound times accuracy
// and exposure, so with the 0.9 accuracy these tests pair it with, this draw stays a miss.
constexpr int kNeverLands = 65536;

// A hit needs the draw to be strictly below accuracy × exposure × 65536. For 0.9 × 0.95 that is
// 56033.28, so 56033 lands and 56034 misses. For 1.0 × 0.5 it is exactly 32768, which itself
// misses. Accuracy 0 misses even on draw 0, and accuracy 999 lands even on 65536.
TEST_F(BattleUnitAttack, HitTestAgainstExposureTimesAccuracy) {
  struct Case {
    double accuracy;
    double exposure;
    int draw;
    bool lands;
  };
  const Case cases[] = {
      {999, 0.95, 65536, true},  {0, 0.95, 0, false},    {0.9, 0.95, 56033, true},
      {0.9, 0.95, 56034, false}, {1.0, 0.5, 32767, true}, {1.0, 0.5, 32768, false},
  };
  for (const Case& c : cases) {
    auto unit = addMonster(300, 300);
    unit->exposure = c.exposure;
    script({c.draw});
    // A single fixed 5-point entry, so a landed hit always shows as 100 falling to 95, and a miss
    // leaves 100.
    const int result = unit->receiveAttack(listOf({{5, c.accuracy, AttackFlag::Fixed, 0, -1}}, 0), false);
    EXPECT_EQ(result, c.lands ? 1 : 0) << c.accuracy << " x " << c.exposure << " against " << c.draw;
    EXPECT_EQ(unit->hp, c.lands ? 95 : 100);
    // The hit test asks for its draw with bound 65536 whatever the accuracy and exposure are.
    EXPECT_EQ(random.bounds.front(), 65536);
  }
}

// A plain entry goes through the formula with a second draw of bound 30 for the spread. At defence
// 0, 10 points become 11.9 at spread 0, 14 at 15 and 16.1 at 30. Defence above the attack leaves
// HP whole, yet the entry still counts as landed. Percent takes that share of the current HP (10%
// of 80 is 8) and, like Fixed, ignores defence. With both flags set, percent wins: 50% of 60 is
// 30.
TEST_F(BattleUnitAttack, DamageAmounts) {
  struct Case {
    const char* what;
    double value;
    int flags;
    double defence;
    std::vector<int> draws;  // the hit test, then the formula's spread
    double hpBefore;
    double hpAfter;
    int result;
  };
  const Case cases[] = {
      {"formula, lowest spread", 10, 0, 0, {0, 0}, 100, 100 - 11.9, 1},
      {"formula, highest spread", 10, 0, 0, {0, 30}, 100, 100 - 16.1, 1},
      {"formula, middle", 10, 0, 0, {0, 15}, 100, 100 - 14, 1},
      {"formula against defence 20", 30, 0, 20, {0, 15}, 100, 100 - (1600.0 / 120 + 30 - 10), 1},
      {"defence above the attack: nothing, yet landed", 10, 0, 100, {0, 30}, 100, 100, 1},
      {"percent of the current HP", 10, AttackFlag::Percent, 50, {0}, 80, 72, 1},
      {"fixed points ignore defence", 7, AttackFlag::Fixed, 500, {0}, 100, 93, 1},
      {"percent is tested before fixed", 50, AttackFlag::Percent | AttackFlag::Fixed, 0, {0}, 60, 30, 1},
      {"zero value does nothing", 0, 0, 0, {0}, 100, 100, 1},
  };
  for (const Case& c : cases) {
    auto unit = addMonster(300, 300);
    unit->def = c.defence;
    unit->hp = c.hpBefore;
    script(c.draws);
    const int result = unit->receiveAttack(listOf({{c.value, 999, c.flags, 0, -1}}, 0), false);
    EXPECT_NEAR(unit->hp, c.hpAfter, 1e-9) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    // Only the formula takes the spread draw; percent and fixed entries stop after the hit test,
    // so one bound is recorded instead of two.
    EXPECT_EQ(random.bounds.size(), c.draws.size()) << c.what << ": draws taken";
    if (c.draws.size() == 2) {
      EXPECT_EQ(random.bounds[1], 30) << c.what;
    }
  }
}

// Both the shown number and the miss follow the integer part of HP. 10.3 − 0.5 = 9.8 drops the
// integer from 10 to 9 and shows one point, and the second entry then takes 9.8 to 8.8. 10.3 −
// 0.25 = 10.05 keeps the integer at 10, shows nothing and counts as a miss, so kStopAtFirstMiss
// skips the second entry, yet the call still returns 1.
TEST_F(BattleUnitAttack, ShownDamageIsTheDropOfTheIntegerPart) {
  struct Case {
    double hpBefore, points;
    std::vector<std::string> lines;
    double secondEntryHp;  // a second fixed 1-point entry lands only when the first is no miss
  };
  const Case cases[] = {
      {10.3, 0.5, {"1ポイントのダメージを受けた", "1ポイントのダメージを受けた"}, 8.8},
      {10.3, 0.25, {}, 10.05},
  };
  for (const Case& c : cases) {
    host.lines.clear();
    auto unit = addMonster(300, 300);
    unit->hp = c.hpBefore;
    const auto list = listOf({{c.points, 999, AttackFlag::Fixed, 0, -1}, {1, 999, AttackFlag::Fixed, 0, -1}},
                             AttackDataList::kStopAtFirstMiss);
    EXPECT_EQ(unit->receiveAttack(list, true), 1);
    EXPECT_NEAR(unit->hp, c.secondEntryHp, 1e-9) << c.hpBefore << " - " << c.points;
    EXPECT_EQ(host.lines, c.lines);
  }
}

// Three fixed 1-point entries; the draws decide which ones miss.
TEST_F(BattleUnitAttack, StopRules) {
  // kStopAtFirstMiss ends at any miss. kStopWhenFirstMisses ends only when entry one misses.
  // kNeverStop applies all three entries. An unlisted mode such as 7 behaves like kNeverStop in
  // these draws. The result is 1 when any entry landed and 0 otherwise.
  struct Case {
    int stopMode;
    std::vector<int> draws;
    double hpTaken;
    int result;
  };
  const Case cases[] = {
      {AttackDataList::kStopAtFirstMiss, {0, kNeverLands, 0}, 1, 1},
      {AttackDataList::kStopAtFirstMiss, {kNeverLands, 0, 0}, 0, 0},
      {AttackDataList::kStopWhenFirstMisses, {0, kNeverLands, 0}, 2, 1},
      {AttackDataList::kStopWhenFirstMisses, {kNeverLands, 0, 0}, 0, 0},
      {AttackDataList::kNeverStop, {kNeverLands, 0, kNeverLands}, 1, 1},
      {7, {kNeverLands, kNeverLands, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    auto unit = addMonster(300, 300);
    script(c.draws);
    const AttackData point{1, 0.9, AttackFlag::Fixed, 0, -1};
    EXPECT_EQ(unit->receiveAttack(listOf({point, point, point}, c.stopMode), false), c.result);
    // Each landed fixed entry takes exactly 1 point, so the HP lost counts the entries that
    // landed.
    EXPECT_EQ(100 - unit->hp, c.hpTaken) << "stop mode " << c.stopMode;
  }
}

// The bite misses and the poison draw lands. Only kNeverStop carries on past a missed first entry,
// so poison gets its 300 frames there and stays at 0 under kStopWhenFirstMisses.
TEST_F(BattleUnitAttack, ABiteAndItsPoisonUnderModesOneAndTwo) {
  for (int mode : {AttackDataList::kStopWhenFirstMisses, AttackDataList::kNeverStop}) {
    auto unit = addMonster(300, 300);
    script({kNeverLands, 0});
    // For a Status entry, the value names the status kind and the frames field is how long the
    // status lasts.
    const auto list = listOf({{5, 0.9, AttackFlag::Fixed, 0, -1}, {kStatusPoison, 0.9, AttackFlag::Status, 300, -1}},
                             mode);
    unit->receiveAttack(list, false);
    EXPECT_EQ(unit->statusTimers[kStatusPoison], mode == AttackDataList::kNeverStop ? 300 : 0) << mode;
  }
}

// With no entries there is no hit-test draw and no line, and the result is 0.
TEST_F(BattleUnitAttack, AnEmptyListLandsNothing) {
  auto unit = addMonster(300, 300);
  EXPECT_EQ(unit->receiveAttack(std::make_shared<AttackDataList>(), true), 0);
  EXPECT_TRUE(random.bounds.empty());
  EXPECT_TRUE(host.lines.empty());
}

// A kill returns the unit's exp instead of 1. HP 4 against 5 points is clamped to 0, and the unit
// enters kHurt with a 30-frame hurtTimer although the entry carries 0 frames. The slow entry after
// the kill is skipped even under kNeverStop.
TEST_F(BattleUnitAttack, AKillReturnsTheExperienceOnce) {
  auto unit = addMonster(300, 300, "スライム");
  unit->hp = 4;
  unit->exp = 25;
  const auto list = listOf({{5, 999, AttackFlag::Fixed | AttackFlag::ByPlayer, 0, -1},
                            {kStatusSlow, 999, AttackFlag::Status, 100, -1}},
                           AttackDataList::kNeverStop);
  EXPECT_EQ(unit->receiveAttack(list, true), 25);
  EXPECT_EQ(unit->hp, 0);
  EXPECT_EQ(unit->state, BattleUnit::kHurt);
  EXPECT_EQ(unit->hurtTimer, 30);
  EXPECT_EQ(unit->statusTimers[kStatusSlow], 0) << "the entries after a kill are not applied";
  // The line shows the whole blow, not only the 4 points there were.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"スライムに5ポイントのダメージを与えた", "スライムは力尽きた"}));

  // Once dead, receiveAttack and receiveAttackInRange both return 0 before drawing or writing
  // anything, so the experience is paid only on the killing call.
  const std::size_t draws = random.bounds.size();
  EXPECT_EQ(unit->receiveAttack(list, true), 0) << "a dead unit takes no attack";
  EXPECT_EQ(random.bounds.size(), draws);
  EXPECT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(unit->receiveAttackInRange(300, 300, 10, list), 0);
}

// The death line does not depend on the report flag: with report false the damage line is left
// out, but the death line is still written.
TEST_F(BattleUnitAttack, ADeathLineEvenWithoutReport) {
  auto unit = addMonster(300, 300, "スライム");
  unit->hp = 2;
  unit->receiveAttack(listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0), false);
  EXPECT_EQ(host.lines, std::vector<std::string>{"スライムは力尽きた"});
}

// A 12-frame entry sets kHurt with hurtTimer 12. Each subStep counts it down, returning 0 eleven
// times and 1 on the twelfth, when the unit is back in kIdle.
TEST_F(BattleUnitAttack, StunFramesPutTheUnitInItsHurtState) {
  auto unit = addMonster(300, 300);
  unit->receiveAttack(listOf({{5, 999, AttackFlag::Fixed, 12, -1}}, 0), false);
  EXPECT_EQ(unit->state, BattleUnit::kHurt);
  EXPECT_EQ(unit->hurtTimer, 12);
  for (int i = 0; i < 11; ++i) ASSERT_EQ(unit->subStep(), 0);
  EXPECT_EQ(unit->subStep(), 1);
  EXPECT_EQ(unit->state, BattleUnit::kIdle);
}

// A plain BattleUnit refuses every state change, yet receiveAttack still sets hurtTimer to 12
// while state stays kIdle. setState gives -1 for 9 and 0 for the refused kAttack, and state is
// left unchanged in both cases.
TEST_F(BattleUnitAttack, ARefusedHurtStateStillSetsTheTimer) {
  // The base hooks refuse every state.
  BattleUnit unit(*world, 300, 300, 20);
  unit.hp = 50;
  unit.receiveAttack(listOf({{5, 999, AttackFlag::Fixed, 12, -1}}, 0), false);
  EXPECT_EQ(unit.state, BattleUnit::kIdle);
  EXPECT_EQ(unit.hurtTimer, 12);
  EXPECT_EQ(unit.setState(9), -1);
  EXPECT_EQ(unit.setState(BattleUnit::kAttack), 0);
  EXPECT_EQ(unit.state, BattleUnit::kIdle);
}

// An attack wakes a sleeping unit to kIdle even when every entry misses and the call returns 0.
TEST_F(BattleUnitAttack, ASleeperWakesEvenWhenEverythingMisses) {
  auto unit = addMonster(300, 300);
  unit->setState(BattleUnit::kAsleep);
  script({kNeverLands});
  EXPECT_EQ(unit->receiveAttack(listOf({{5, 0.9, AttackFlag::Fixed, 0, -1}}, 0), false), 0);
  EXPECT_EQ(unit->state, BattleUnit::kIdle);
}

// Status entries are tested against statusExposures of their kind instead of exposure. Poison at
// exposure 0 misses even at accuracy 999, while slow lands and takes the entry's 50 frames.
TEST_F(BattleUnitAttack, StatusEntriesUseTheStatusExposure) {
  auto unit = addMonster(300, 300);
  unit->statusExposures[kStatusPoison] = 0;
  EXPECT_EQ(unit->receiveAttack(listOf({{kStatusPoison, 999, AttackFlag::Status, 50, -1}}, 0), false), 0);
  EXPECT_EQ(unit->statusTimers[kStatusPoison], 0);
  EXPECT_EQ(unit->receiveAttack(listOf({{kStatusSlow, 999, AttackFlag::Status, 50, -1}}, 0), false), 1);
  EXPECT_EQ(unit->statusTimers[kStatusSlow], 50);
}

// Kinds -1, 4 and 100 are outside the kinds statusTimers covers. For them statusExposure gives 0,
// applyStatus does nothing, and a status entry never lands, so no timer changes and no line is
// written.
TEST_F(BattleUnitAttack, StatusNumbersOutsideTheKindsChangeNothing) {
  auto unit = addMonster(300, 300);
  for (int kind : {-1, 4, 100}) {
    EXPECT_EQ(unit->statusExposure(kind), 0.0) << kind;
    unit->applyStatus(kind, 30);
    EXPECT_EQ(unit->receiveAttack(listOf({{static_cast<double>(kind), 999, AttackFlag::Status, 30, -1}}, 0), false),
              0)
        << kind;
  }
  for (int timer : unit->statusTimers) EXPECT_EQ(timer, 0);
  EXPECT_TRUE(host.lines.empty());
}

// With TpChange and Status both set, the entry is handled as TpChange: it counts as landed, but it
// sets no status and leaves HP at 100.
TEST_F(BattleUnitAttack, TpEntriesComeBeforeStatusAndDoNoDamage) {
  auto unit = addMonster(300, 300);
  EXPECT_EQ(unit->receiveAttack(listOf({{kStatusSlow, 999, AttackFlag::TpChange | AttackFlag::Status, 50, -1}}, 0),
                                false),
            1);
  EXPECT_EQ(unit->statusTimers[kStatusSlow], 0);
  EXPECT_EQ(unit->hp, 100);
}

// A negative value heals up to maxHp. 90 + 30 stops at 100, and the line reports the 10 points
// actually gained. heal at full HP still writes a line, with 0 points.
TEST_F(BattleUnitAttack, NegativeValuesHealUpToTheMaximum) {
  auto unit = addMonster(300, 300);
  unit->hp = 90;
  EXPECT_EQ(unit->receiveAttack(listOf({{-30, 999, AttackFlag::Fixed, 0, -1}}, 0), true), 1);
  EXPECT_EQ(unit->hp, 100);
  unit->heal(20, true);
  EXPECT_EQ(unit->hp, 100);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"HPが10ポイント回復した", "HPが0ポイント回復した"}));
}

// raiseMaxHp adds only the integer part, so 100 + 7.8 gives 107, and hp stays where it was.
TEST_F(BattleUnitAttack, RaisingTheMaximumLeavesTheHp) {
  auto unit = addMonster(300, 300);
  unit->hp = 40;
  unit->raiseMaxHp(7.8, false);
  EXPECT_EQ(unit->maxHp, 107);
  EXPECT_EQ(unit->hp, 40);
}

// The attack applies only when the centres are closer than the sum of the radii, 20 + 10 = 30. At
// exactly 30 the bodies touch and nothing happens; at 29.9 the entry lands.
TEST_F(BattleUnitAttack, InRangeIsStrictlyInsideTheSumOfRadii) {
  auto unit = addMonster(300, 300);  // radius 20
  const auto list = listOf({{1, 999, AttackFlag::Fixed, 0, -1}}, 0);
  EXPECT_EQ(unit->receiveAttackInRange(330, 300, 10, list), 0) << "touching";
  EXPECT_EQ(unit->receiveAttackInRange(329.9, 300, 10, list), 1);
}

// Each action runs once on a named unit and once on an unnamed one, and must write exactly one
// line; the unnamed form drops the name and the particle after it. Healing 8.9 from 50 shows 8,
// the drop in the integer part, and raising maxHp by 5.5 shows 5.
TEST_F(BattleUnitAttack, MessagesForNamedAndUnnamedUnits) {
  struct Case {
    const char* what;
    void (*act)(BattleUnit&);
    const char* named;
    const char* unnamed;
  };
  const Case cases[] = {
      {"damage dealt by the player",
       [](BattleUnit& u) { u.receiveAttack(listOf({{12, 999, AttackFlag::Fixed | AttackFlag::ByPlayer, 0, -1}}, 0), true); },
       "ゴブリンに12ポイントのダメージを与えた", "12ポイントのダメージを与えた"},
      {"damage taken",
       [](BattleUnit& u) { u.receiveAttack(listOf({{12, 999, AttackFlag::Fixed, 0, -1}}, 0), true); },
       "ゴブリンは12ポイントのダメージを受けた", "12ポイントのダメージを受けた"},
      {"heal", [](BattleUnit& u) { u.hp = 50; u.heal(8.9, true); }, "ゴブリンのHPが8ポイント回復した",
       "HPが8ポイント回復した"},
      {"max HP raised", [](BattleUnit& u) { u.raiseMaxHp(5.5, true); }, "ゴブリンの最大HPが5ポイント増加した",
       "最大HPが5ポイント増加した"},
      {"haste", [](BattleUnit& u) { u.applyStatus(kStatusHaste, 10); }, "ゴブリンは加速状態になった",
       "加速状態になった"},
      {"slow", [](BattleUnit& u) { u.applyStatus(kStatusSlow, 10); }, "ゴブリンはスロウにかかった",
       "スロウにかかった"},
      {"poison", [](BattleUnit& u) { u.applyStatus(kStatusPoison, 10); }, "ゴブリンは毒に犯された",
       "毒に犯された"},
      {"lethargy", [](BattleUnit& u) { u.applyStatus(kStatusLethargy, 10); }, "ゴブリンは気力が低下した",
       "気力が低下した"},
      {"death", [](BattleUnit& u) { u.hp = 3; u.receiveAttack(listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0), false); },
       "ゴブリンは力尽きた", "力尽きた"},
  };
  for (const Case& c : cases) {
    for (bool withName : {true, false}) {
      host.lines.clear();
      auto unit = addMonster(300, 300, withName ? "ゴブリン" : "");
      c.act(*unit);
      EXPECT_EQ(host.lines, std::vector<std::string>{withName ? c.named : c.unnamed}) << c.what;
    }
  }
}

// With no host, every message path is skipped, and the kill still returns the exp of 4.
TEST_F(BattleUnitAttack, NoHostNoMessages) {
  world->host = nullptr;
  auto unit = addMonster(300, 300, "ゴブリン");
  unit->hp = 3;
  unit->exp = 4;
  unit->applyStatus(kStatusPoison, 10);
  unit->heal(1, true);
  EXPECT_EQ(unit->receiveAttack(listOf({{5, 999, AttackFlag::Fixed, 0, -1}}, 0), true), 4);
}

class BattleUnitStep : public BattleWorld {};

// applyStatus sets the timer instead of adding to it, so 90 left plus a new 50 gives 50. update
// counts the timer down by one per frame and holds it at 0.
TEST_F(BattleUnitStep, AStatusIsRestartedNotExtended) {
  auto unit = addMonster(300, 300);
  unit->applyStatus(kStatusHaste, 100);
  for (int i = 0; i < 10; ++i) unit->update();
  EXPECT_EQ(unit->statusTimers[kStatusHaste], 90);
  unit->applyStatus(kStatusHaste, 50);
  EXPECT_EQ(unit->statusTimers[kStatusHaste], 50);
  for (int i = 0; i < 50; ++i) unit->update();
  EXPECT_EQ(unit->statusTimers[kStatusHaste], 0);
  unit->update();
  EXPECT_EQ(unit->statusTimers[kStatusHaste], 0) << "never below 0";
}

// stateFrame grows by the sub-steps a frame runs: one normally, two under haste, and one when
// haste and slow are both set. Under slow the timer is counted down first, and the frame runs no
// sub-step while the remainder is odd: 6 becomes 5 (none), then 4 (one). A slow of 2 skips at 1,
// then steps resume once it reaches 0.
TEST_F(BattleUnitStep, SubStepsPerFrame) {
  struct Case {
    const char* what;
    int haste, slow;
    std::vector<int> steps;  // sub-steps in each of the first frames
  };
  const Case cases[] = {
      {"normal", 0, 0, {1, 1, 1, 1}},
      {"haste", 10, 0, {2, 2, 2, 2}},
      {"slow: down to 5 none, to 4 one", 0, 6, {0, 1, 0, 1}},
      {"slow from an even timer", 0, 7, {1, 0, 1, 0}},
      {"haste and slow", 10, 10, {1, 1, 1, 1}},
      {"slow running out", 0, 2, {0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    auto unit = addMonster(300, 300);
    unit->statusTimers[kStatusHaste] = c.haste;
    unit->statusTimers[kStatusSlow] = c.slow;
    std::vector<int> steps;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const int before = unit->stateFrame;
      unit->update();
      steps.push_back(unit->stateFrame - before);
    }
    EXPECT_EQ(steps, c.steps) << c.what;
  }
}

// Each poison tick takes one thousandth of the current HP and writes no line: 1000 loses 1, then
// 999 loses 0.999. At 50 HP a tick is about 0.05, so the shown integer drops about once every 20
// frames.
TEST_F(BattleUnitStep, PoisonTicksWithoutMessages) {
  auto big = addMonster(300, 300, "ゴブリン");
  big->maxHp = 1000;
  big->hp = 1000;
  big->applyStatus(kStatusPoison, 1000);
  host.lines.clear();
  big->update();
  EXPECT_DOUBLE_EQ(big->hp, 999);
  big->update();
  EXPECT_DOUBLE_EQ(big->hp, 999 - 0.999);

  auto small = addMonster(400, 400, "ゴブリン");
  small->hp = 50;
  small->applyStatus(kStatusPoison, 1000);
  host.lines.clear();
  while (static_cast<int>(small->hp) == 50) small->update();
  int drop = 0;
  while (static_cast<int>(small->hp) == 49) {
    small->update();
    ++drop;
  }
  EXPECT_NEAR(drop, 20, 1) << "one shown point about every 20 frames";
  EXPECT_TRUE(host.lines.empty());
}

// 1.0005 loses about 0.001 in one tick, leaving an integer part of 0. That counts as a kill: HP is
// set to 0, and only the death line is written, with no damage line.
TEST_F(BattleUnitStep, ThePoisonTickKillsWithOnlyTheDeathLine) {
  auto unit = addMonster(300, 300, "ゴブリン");
  unit->hp = 1.0005;
  unit->exp = 9;
  unit->applyStatus(kStatusPoison, 100);
  host.lines.clear();
  unit->update();
  EXPECT_EQ(unit->hp, 0);
  EXPECT_EQ(host.lines, std::vector<std::string>{"ゴブリンは力尽きた"});
}

// Both tick lists hold one entry of 0.1 at accuracy 999, with no frames and effect kind -1. They
// stop when the first entry misses and own their one entry, and they differ only in flags.
TEST_F(BattleUnitStep, TheTickListsAsTabled) {
  struct Case {
    const std::shared_ptr<AttackDataList>& list;
    int flags;
  };
  const Case cases[] = {{poisonTickAttack(), 0x80100}, {tpDrainTickAttack(), AttackFlag::TpChange}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.list->count, 1);
    EXPECT_EQ(c.list->entries[0].value, 0.1);
    EXPECT_EQ(c.list->entries[0].accuracy, 999.0);
    EXPECT_EQ(c.list->entries[0].flags, c.flags);
    EXPECT_EQ(c.list->entries[0].frames, 0);
    EXPECT_EQ(c.list->entries[0].effectKind, -1);
    EXPECT_EQ(c.list->stopMode, AttackDataList::kStopWhenFirstMisses);
    EXPECT_EQ(c.list->ownership, AttackDataList::kOwnsOne);
  }
}

TEST_F(BattleUnitStep, PoisonAndLethargyTintsFollowTheLethargyTimer) {
  auto unit = addMonster(300, 300);
  // A million HP keeps poison from killing the unit during the 96 frames.
  unit->maxHp = 1000000;
  unit->hp = 1000000;
  unit->statusTimers[kStatusPoison] = 1000;
  unit->statusTimers[kStatusLethargy] = 129;  // 128 after the next frame: 4 * 32
  const UnitTint green{100, 255, 100};
  const UnitTint blue{255, 100, 100};
  std::vector<UnitTint> seen;
  for (int i = 0; i < 96; ++i) {
    unit->update();
    seen.push_back(unit->tint);
  }
  // The tint is chosen from the lethargy timer after update counts it down. An even quotient by 32
  // gives green and an odd one gives blue: 127 → 3 blue, 96 → 3 blue, 95 → 2 green, 63 → 1 blue.
  EXPECT_EQ(seen[0], green) << "128 / 32 = 4, even: the first colour";
  EXPECT_EQ(seen[1], blue) << "127 / 32 = 3";
  EXPECT_EQ(seen[32], blue);
  EXPECT_EQ(seen[33], green);
  EXPECT_EQ(seen[65], blue);

  // With lethargy gone, poison alone gives green, and with neither status the tint returns to the
  // default UnitTint.
  unit->statusTimers[kStatusLethargy] = 0;
  unit->update();
  EXPECT_EQ(unit->tint, green) << "poison alone";
  unit->statusTimers[kStatusPoison] = 0;
  unit->update();
  EXPECT_EQ(unit->tint, UnitTint{});
}

class BattleUnitAnimation : public BattleWorld {};

// Cell numbers of the unit's animation frames in order.
std::vector<int> cells(const BattleUnit& unit) {
  std::vector<int> out;
  for (const AnimFrame& f : unit.animation) out.push_back(f.cell);
  return out;
}
// End times of the unit's animation frames in order; each frame shows until stateFrame passes its
// end.
std::vector<int> endTimes(const BattleUnit& unit) {
  std::vector<int> out;
  for (const AnimFrame& f : unit.animation) out.push_back(f.endTime);
  return out;
}

// Mode 1 runs 10 to 13 and back through 12 and 11: six frames of 5, ending at 5 to 30. A frame
// shows while the frame count is at or below its end, so count 5 is still cell 10. Past 30 the
// list loops and animBase moves on by 30, reaching 60 after 65 sub-steps.
TEST_F(BattleUnitAnimation, PingPongGoesThereAndBackAndLoops) {
  auto unit = addMonster(300, 300);
  unit->setAnimation(4, 10, 5, 1);
  EXPECT_EQ(cells(*unit), (std::vector<int>{10, 11, 12, 13, 12, 11}));
  EXPECT_EQ(endTimes(*unit), (std::vector<int>{5, 10, 15, 20, 25, 30}));

  std::vector<int> shown;
  for (int i = 0; i < 65; ++i) {
    unit->subStep();
    shown.push_back(unit->animation[unit->animIndex].cell);
  }
  EXPECT_EQ(shown[0], 10);
  EXPECT_EQ(shown[4], 10) << "state frame 5 is the first frame's end";
  EXPECT_EQ(shown[5], 11);
  EXPECT_EQ(shown[29], 11);
  EXPECT_EQ(shown[30], 10) << "looped";
  EXPECT_EQ(unit->animBase, 60);
}

// Mode 0 is a plain run of cells with evenly spaced ends. Mode 2 rewrites only the frames it is
// given and keeps the rest. setAnimationTimes takes the end times as given. setAnimationFrames
// also takes the cells, and resets animIndex and animBase to 0.
TEST_F(BattleUnitAnimation, BuildersOfEveryShape) {
  auto unit = addMonster(300, 300);
  unit->setAnimation(3, 2, 4, 0);
  EXPECT_EQ(cells(*unit), (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(endTimes(*unit), (std::vector<int>{4, 8, 12}));

  unit->setAnimation(2, 7, 1, 2);  // rewrites only the first two of the three
  EXPECT_EQ(cells(*unit), (std::vector<int>{7, 8, 4}));
  EXPECT_EQ(endTimes(*unit), (std::vector<int>{1, 2, 12}));

  const int times[] = {3, 6, 9};
  unit->setAnimationTimes(3, 5, times);
  EXPECT_EQ(cells(*unit), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(endTimes(*unit), (std::vector<int>{3, 6, 9}));

  // Running sums 4.5, 13.5, 27 truncate to 4, 13, 27.
  unit->setAnimationScaled(0, times, 1.5, 3);
  // The expected ends 4, 9 and 14 sit beside the scaled times 3 × 1.5 = 4.5, 6 × 1.5 = 9 and 9 ×
  // 1.5 = 13.5.
  EXPECT_EQ(cells(*unit), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(endTimes(*unit), (std::vector<int>{4, 9, 14}));

  const int someCells[] = {9, 1};
  unit->setAnimationFrames(2, times, someCells);
  EXPECT_EQ(cells(*unit), (std::vector<int>{9, 1}));
  EXPECT_EQ(endTimes(*unit), (std::vector<int>{3, 6}));
  EXPECT_EQ(unit->animIndex, 0);
  EXPECT_EQ(unit->animBase, 0);
}

// subStep must stay in bounds with no frames at all and with a single ping-pong frame, which stays
// at index 0. Count 0 and a size-keeping mode on an empty list both leave it empty.
TEST_F(BattleUnitAnimation, ShortOrEmptyListsStayInBounds) {
  auto unit = addMonster(300, 300);
  unit->subStep();  // no animation yet
  unit->setAnimation(1, 4, 6, 1);
  EXPECT_EQ(cells(*unit), std::vector<int>{4}) << "no way back with one frame";
  for (int i = 0; i < 20; ++i) unit->subStep();
  EXPECT_EQ(unit->animIndex, 0);
  unit->setAnimation(0, 4, 6, 1);
  EXPECT_TRUE(unit->animation.empty());
  unit->setAnimation(5, 0, 1, 3);  // keeps the (empty) size
  EXPECT_TRUE(unit->animation.empty());
  const int times[] = {1, 2};
  // Two times are given against a count of 5, and the list ends with two frames, over which ten
  // sub-steps then run.
  unit->setAnimationTimes(5, 0, times);
  EXPECT_EQ(unit->animation.size(), 2u);
  for (int i = 0; i < 10; ++i) unit->subStep();
}

}  // namespace

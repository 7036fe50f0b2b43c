// The heroine: a new game and the save record, her stats with equipment,
// EXP and levelling with its draws and lines, TP, walking under the camera,
// the swing's timing and strike, blows during her actions, throwing, the
// reading with its dimming, and the clean-up that a reset or a broken
// reading does. No platform: the world has no effect pool unless a test
// gives it one, and her sounds stay silent.
//
// The aim (CharacterAim) steps through the scene; here a test sets its
// fields directly where the player would have aimed, confirmed or
// cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "frame/GameButton.h"
#include "frame/InputBase.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "support/Constants.h"
#include "tests/world/BattleWorldFixture.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/items/Book.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/ItemData.h"
#include "world/items/ItemList.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"
#include "world/units/AttackDataList.h"

namespace {

using battletest::Fighter;
using battletest::listOf;
using Lines = std::vector<std::string>;

// Writes down the message lines, the update-mask bits and the menu.
class SceneLog : public battletest::MessageHost {
 public:
  // Both records are kept. The mask holds the bits set now, and the lists keep each call in order,
  // so a test can see that a set or clear happened even after it was undone.
  void setUpdateMask(int bits) override {
    mask |= bits;
    maskSets.push_back(bits);
  }
  void clearUpdateMask(int bits) override {
    mask &= ~bits;
    maskClears.push_back(bits);
  }
  void openDungeonMenu() override { ++menusOpened; }

  int mask = 0;
  std::vector<int> maskSets;
  std::vector<int> maskClears;
  int menusOpened = 0;
};

// Each test gets a heroine on demand, a logging scene as the world's host and fresh input devices.
class CharacterTest : public battletest::BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    world->host = &scene;
    // Devices are made again at both ends, so a button held in one test never leaks into the next.
    createInputDevices();
  }
  void TearDown() override {
    BattleWorld::TearDown();
    createInputDevices();
  }

  // After world->player.reset() the next call builds a new heroine from the record the old one
  // left.
  Character& heroine() {
    if (world->player == nullptr) addPlayer(600, 600);
    return *world->player;
  }
  // Holds a button on the keyboard for `passes` passes so far (1: pressed
  // in this pass; 0: up).
  static void hold(GameButton button, int passes) { inputDevices()[0]->hold[buttonIndex(button)] = passes; }
  // A fixed blow of `damage` that always lands and staggers for `frames`.
  static std::shared_ptr<AttackDataList> blow(double damage, int frames) {
    return listOf({{damage, 999, AttackFlag::Fixed, frames, -1}}, 0);
  }
  static int baseGray(const ScreenContext& screen) { return ScreenContext::red(screen.baseBright); }
  // Appends a new item to her bag and answers its index.
  int give(ItemId id) {
    heroine().bag.items.push_back(createItem(*world, id));
    return static_cast<int>(heroine().bag.items.size()) - 1;
  }

  SceneLog scene;
};

// ---- A new game and the save record ----

TEST_F(CharacterTest, NewGameGivesTheStartingHeroineAndWritesHerIntoTheRecord) {
  // Creating her for the first time is what writes her into the empty record.
  ASSERT_FALSE(record.hasPlayer());
  Character& h = heroine();
  EXPECT_EQ(h.level, 1);
  EXPECT_EQ(h.maxHp, 30);
  EXPECT_DOUBLE_EQ(h.hp, 30);
  EXPECT_DOUBLE_EQ(h.tp, 100);
  EXPECT_DOUBLE_EQ(h.atk, 3);
  EXPECT_DOUBLE_EQ(h.def, 3);
  EXPECT_DOUBLE_EQ(h.spd, 4);
  EXPECT_DOUBLE_EQ(h.hit, 1);
  EXPECT_EQ(h.exp, 0);
  EXPECT_EQ(h.nextLevelExp, 10);
  EXPECT_EQ(h.totalExp, 0);
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.radius, 20);
  EXPECT_TRUE(h.isPlayer());

  // She starts wearing the sword (4097) and the shield (2304), in that bag order.
  ASSERT_EQ(h.bag.items.size(), 2u);
  EXPECT_EQ(h.bag.items[0]->id, 4097);
  EXPECT_EQ(h.bag.items[1]->id, 2304);
  EXPECT_EQ(h.bag.weapon, h.bag.items[0].get());
  EXPECT_EQ(h.bag.shield, h.bag.items[1].get());
  EXPECT_TRUE(h.bag.weapon->equipped);
  EXPECT_TRUE(h.bag.shield->equipped);
  EXPECT_FALSE(h.bag.bareHandsEquipped);
  EXPECT_FALSE(h.bag.bareHands.equipped);
  EXPECT_EQ(h.sprite, nullptr) << "no picture before her first draw";

  EXPECT_TRUE(record.hasPlayer());
  EXPECT_EQ(record.maxHp, 30);
  EXPECT_EQ(record.hp, 30);
  EXPECT_DOUBLE_EQ(record.tp, 100);
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.totalExp, 0);
  EXPECT_EQ(record.exp, 0);
  EXPECT_EQ(record.expToNext, 10);
  EXPECT_DOUBLE_EQ(record.atk, 3);
  EXPECT_DOUBLE_EQ(record.def, 3);
  EXPECT_DOUBLE_EQ(record.spd, 4);
  EXPECT_DOUBLE_EQ(record.hit, 1);
  EXPECT_EQ(record.readBag(), (std::vector<std::int32_t>{4097, 2304}));
  // The record's bag list ends with kListEnd right after her two items.
  EXPECT_EQ(record.bag[2], SaveRecord::kListEnd);
  EXPECT_EQ(record.weaponIndex, 0);
  EXPECT_EQ(record.shieldIndex, 1);
  EXPECT_TRUE(scene.lines.empty());
}

TEST_F(CharacterTest, RecordAfterALevelUpHoldsTheNewStatsAndARestoreGivesThemBack) {
  // Four draws serve the one level that 12 EXP gives: 10 go to level 1 and 2 carry toward the next
  // 21.
  script({10, 0, 0, 0});
  Character& h = heroine();
  h.gainExp(12, true);
  ASSERT_EQ(h.level, 2);
  h.hp = 12.7;
  h.tp = 42.5;
  h.saveToRecord();
  EXPECT_EQ(record.level, 2);
  EXPECT_EQ(record.maxHp, 33);
  EXPECT_EQ(record.hp, 12) << "HP is saved truncated";
  EXPECT_DOUBLE_EQ(record.tp, 42.5);
  EXPECT_EQ(record.exp, 2);
  EXPECT_EQ(record.expToNext, 21);
  EXPECT_EQ(record.totalExp, 12);
  EXPECT_DOUBLE_EQ(record.atk, 4);
  EXPECT_DOUBLE_EQ(record.def, 3.5);
  EXPECT_DOUBLE_EQ(record.spd, 4);

  // A new object restores her; the record's HP and TP win over the reset's.
  world->player.reset();
  Character& back = heroine();
  EXPECT_EQ(back.level, 2);
  EXPECT_EQ(back.maxHp, 33);
  EXPECT_DOUBLE_EQ(back.hp, 12.0);
  EXPECT_DOUBLE_EQ(back.tp, 42.5);
  EXPECT_EQ(back.exp, 2);
  EXPECT_EQ(back.nextLevelExp, 21);
  EXPECT_EQ(back.totalExp, 12);
  EXPECT_DOUBLE_EQ(back.atk, 4);
  EXPECT_DOUBLE_EQ(back.def, 3.5);
  ASSERT_EQ(back.bag.items.size(), 2u);
  EXPECT_EQ(back.bag.weapon, back.bag.items[0].get());
  EXPECT_EQ(back.bag.shield, back.bag.items[1].get());
  EXPECT_TRUE(back.bag.weapon->equipped);
  EXPECT_TRUE(back.bag.shield->equipped);
}

// Destruction alone, with no saveToRecord call, writes her in, and HP is truncated from 12.7 to
// 12.
TEST_F(CharacterTest, DestructionStoresHerIntoTheRecord) {
  Character& h = heroine();
  h.hp = 12.7;
  h.totalExp = 77;
  world->player.reset();
  EXPECT_EQ(record.hp, 12);
  EXPECT_EQ(record.totalExp, 77);
}

TEST_F(CharacterTest, BadWornIndexesInTheRecordLeaveHerBareHandedOrWithoutAShield) {
  heroine();
  // Removing the first heroine lets each case build a new one from the record, with the starting
  // sword at index 0 and the shield at 1.
  world->player.reset();
  struct Case {
    const char* what;
    int weaponIndex;
    int shieldIndex;
    bool bareHands;
    bool shield;
  };
  const Case cases[] = {
      {"both as saved", 0, 1, false, true},
      {"past the bag's end", 5, 2, true, false},
      {"far negative", -7, -3, true, false},
      {"the wrong kinds", 1, 0, true, false},
      {"bare hands and no shield as saved", -1, -1, true, false},
  };
  // "The wrong kinds" swaps the two indexes, so each slot points at an item of the other kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.weaponIndex = c.weaponIndex;
    record.shieldIndex = c.shieldIndex;
    Character& h = heroine();
    ASSERT_EQ(h.bag.items.size(), 2u);
    EXPECT_EQ(h.bag.bareHandsEquipped, c.bareHands);
    if (c.bareHands) {
      EXPECT_EQ(h.bag.weapon, &h.bag.bareHands);
      EXPECT_TRUE(h.bag.bareHands.equipped);
    } else {
      EXPECT_EQ(h.bag.weapon, h.bag.items[0].get());
    }
    EXPECT_EQ(h.bag.shield, c.shield ? h.bag.items[1].get() : nullptr);
    // Stored again, the indexes are the ones she really wears.
    world->player.reset();
    EXPECT_EQ(record.weaponIndex, c.bareHands ? -1 : 0);
    EXPECT_EQ(record.shieldIndex, c.shield ? 1 : -1);
  }
}

// ---- Stats ----

TEST_F(CharacterTest, StatsAddTheWeaponsAndTheShieldsBonuses) {
  Character& h = heroine();
  // The sword of row 1 gives ATK 1; the shield of row 0 DEF 1; both hit
  // factors are 1.0.
  EXPECT_DOUBLE_EQ(h.baseAttack(), 4);
  EXPECT_DOUBLE_EQ(h.defence(), 4);
  EXPECT_DOUBLE_EQ(h.speed(), 4);
  EXPECT_DOUBLE_EQ(h.hitRate(), 1 + 1 + 1) << "the base plus each item's hit factor";
  h.bag.wearWeapon(-1);
  h.bag.wearShield(-1);
  EXPECT_DOUBLE_EQ(h.baseAttack(), 3);
  EXPECT_DOUBLE_EQ(h.defence(), 3);
  EXPECT_DOUBLE_EQ(h.hitRate(), 1 + 1) << "the bare hands' row";
  const int broad = give(4101);  // ブロードソード: ATK 8, SPD -0.5
  h.bag.wearWeapon(broad);
  // Base 3 + 8 = 11 and 4 - 0.5 = 3.5; the starting sword's +1 no longer counts.
  EXPECT_DOUBLE_EQ(h.baseAttack(), 11);
  EXPECT_DOUBLE_EQ(h.speed(), 3.5);
}

TEST_F(CharacterTest, AttackPowerGrowsWithTpAboveSeventy) {
  Character& h = heroine();
  h.atk = 9;  // with the sword's 1: base ATK 10
  ASSERT_DOUBLE_EQ(h.baseAttack(), 10);
  const struct {
    double tp;
    double power;
  } cases[] = {{100, 100.0 / 9}, {71, 71.0 / 9}, {70, 7.5}, {0, 7.5}};
  // At 70 TP or below the power stays at 7.5 for a base of 10. Above 70 it follows TP: 100 gives
  // 100/9, about 11.1, and 71 gives about 7.9.
  for (const auto& c : cases) {
    h.tp = c.tp;
    EXPECT_DOUBLE_EQ(h.attackPower(), c.power) << "TP " << c.tp;
  }
}

// ---- EXP and levels ----

TEST_F(CharacterTest, LevellingFromATableOfGains) {
  struct Case {
    std::vector<int> gains;
    int level;
    int exp;
    int next;
    std::vector<int> bounds;  // the draws, in order
  };
  const std::vector<int> low{10, 5, 3, 3};   // a level below 5
  const std::vector<int> high{10, 5, 5, 3};  // level 5 and up
  auto join = [](std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // Worked leftovers: 40 = 10 + 21 + 9 reaches level 3 with 9 EXP. 200 = 10 + 21 + 33 + 46 + 60 +
  // 30 reaches level 6 with 30 of 76.
  const Case cases[] = {
      {{9}, 1, 9, 10, {}},
      {{10}, 2, 0, 21, low},
      {{25}, 2, 15, 21, low},
      {{40}, 3, 9, 33, join({low, low})},
      {{10, 21, 33, 46}, 5, 0, 60, join({low, low, low, high})},
      {{200}, 6, 30, 76, join({low, low, low, high, high})},
      {{5, 5}, 2, 0, 21, low},
      {{0}, 1, 0, 10, {}},
  };
  // Each case starts from a new heroine, an empty record and an empty script, and checks every
  // draw's bound. There are four draws per level, and the third bound is 5 instead of 3 for levels
  // from 5 on.
  for (const Case& c : cases) {
    world->player.reset();
    record = SaveRecord();
    script({});
    Character& h = heroine();
    int total = 0;
    for (int gain : c.gains) {
      h.gainExp(gain, true);
      total += gain;
    }
    EXPECT_EQ(h.level, c.level) << c.gains.front();
    EXPECT_EQ(h.exp, c.exp) << c.gains.front();
    EXPECT_EQ(h.nextLevelExp, c.next) << c.gains.front();
    // totalExp keeps every gain, including the amounts spent on levels.
    EXPECT_EQ(h.totalExp, total) << c.gains.front();
    EXPECT_EQ(random.bounds, c.bounds) << c.gains.front();
  }
}

TEST_F(CharacterTest, LevelUpWritesTheGainAndTheStatsLines) {
  Character& h = heroine();
  script({10, 0, 0, 0});
  h.gainExp(10, true);
  // The stats line shows each gain truncated, so DEF +0.5 is written as +0.
  EXPECT_EQ(scene.lines, (Lines{"10ポイントの経験値を得た", "LvUp!!  Lv:+1", "HP:+3/ATK:+1/DEF:+0/SPD:+0"}));
  EXPECT_EQ(h.maxHp, 33);
  EXPECT_DOUBLE_EQ(h.hp, 33);
  EXPECT_DOUBLE_EQ(h.atk, 4);
  EXPECT_DOUBLE_EQ(h.def, 3.5);
  EXPECT_DOUBLE_EQ(h.spd, 4);
}

TEST_F(CharacterTest, TwoLevelsInOneGainAreOneLevelUpWithOneTpReward) {
  Character& h = heroine();
  h.tp = 40;
  // Level 2: r 5 (2.5 HP), ATK +1.5, DEF +0.8, SPD +0.15; level 3: r 0
  // (3 HP), ATK +1, DEF +0.5, SPD 0.
  script({5, 5, 3, 3, 0, 0, 0, 0});
  h.gainExp(40, true);
  // One line covers both levels, with summed gains truncated: HP 5.5 to 5, ATK 2.5 to 2, DEF 1.3
  // to 1, SPD 0.15 to 0.
  EXPECT_EQ(scene.lines, (Lines{"40ポイントの経験値を得た", "LvUp!!  Lv:+2", "HP:+5/ATK:+2/DEF:+1/SPD:+0"}));
  EXPECT_EQ(h.level, 3);
  EXPECT_EQ(h.maxHp, 35) << "int(30 + 2.5) = 32, then int(32 + 3)";
  EXPECT_DOUBLE_EQ(h.hp, 35) << "30 + 2.5 + 3, no more than the maximum";
  EXPECT_DOUBLE_EQ(h.atk, 3 + 1.5 + 1);
  EXPECT_DOUBLE_EQ(h.def, 3 + 0.8 + 0.5);
  EXPECT_DOUBLE_EQ(h.spd, 4 + 0.15);
  // One reward: 40 -> 65; then the gain's 4 x 40 / (2 x 3 + 4) = 16.
  EXPECT_DOUBLE_EQ(h.tp, 65 + 16);
}

TEST_F(CharacterTest, HpAfterALevelUpKeepsItsFractionButNeverPassesTheMaximum) {
  struct Case {
    const char* what;
    double hp;
    int gain;
    std::vector<int> draws;  // per level: HP tenths, ATK, DEF, SPD
    int wantMaxHp;
    double wantHp;
  };
  // The maximum drops each level's fraction while HP keeps it up to the maximum. From 20 HP, the
  // level that raises the maximum to 32 leaves 22.5; from 29.8, HP is capped at 32.
  const Case cases[] = {
      {"full, one level", 30, 10, {5, 0, 0, 0}, 32, 32},
      {"full, three levels of 0.9 dropped each", 30, 64, {9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0}, 39, 39},
      {"hurt, the fraction kept", 20, 10, {5, 0, 0, 0}, 32, 22.5},
      {"just under, capped", 29.8, 10, {5, 0, 0, 0}, 32, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world->player.reset();
    record = SaveRecord();
    script(c.draws);
    Character& h = heroine();
    h.hp = c.hp;
    h.gainExp(c.gain, false);
    EXPECT_EQ(h.maxHp, c.wantMaxHp);
    EXPECT_DOUBLE_EQ(h.hp, c.wantHp);
  }
}

TEST_F(CharacterTest, LevelUpRewardAndTheGainsTp) {
  struct Case {
    double tp;
    double after;
  };
  // The reward adds 15 but lifts TP to at least 65 and never past 100: 40 and 0 become 65, 50
  // becomes 65, 60 becomes 75, and 100 stays.
  for (const Case c : {Case{100, 100}, Case{40, 65}, Case{50, 65}, Case{60, 75}, Case{0, 65}}) {
    Character& h = heroine();
    h.tp = c.tp;
    h.exp = h.nextLevelExp;
    h.levelUp();
    EXPECT_DOUBLE_EQ(h.tp, c.after) << c.tp;
  }
  // The gain gives 4 x amount / d: d = 2 x level + 4 below level 8, level
  // squared from 8 on.
  Character& h = heroine();
  h.level = 7;
  // A need of 1000 keeps these gains from levelling her, so only the gain's own TP shows. At level
  // 7, d = 18, so 9 EXP adds 2.
  h.nextLevelExp = 1000;
  h.tp = 10;
  h.gainExp(9, false);
  EXPECT_DOUBLE_EQ(h.tp, 10 + 4.0 * 9 / 18);
  h.level = 8;
  h.tp = 10;
  h.gainExp(16, false);
  EXPECT_DOUBLE_EQ(h.tp, 10 + 4.0 * 16 / 64);
}

TEST_F(CharacterTest, GainingNothingWritesNothingAndChangesNoTp) {
  Character& h = heroine();
  h.tp = 50;
  h.gainExp(0, true);
  EXPECT_TRUE(scene.lines.empty());
  EXPECT_DOUBLE_EQ(h.tp, 50);
  EXPECT_EQ(h.exp, 0);
  EXPECT_TRUE(random.bounds.empty());
}

// ---- TP ----

TEST_F(CharacterTest, ChangeTpClampsAndReportsTheShownChange) {
  Character& h = heroine();
  struct Case {
    double from;
    double amount;
    bool report;
    double to;
    Lines lines;
  };
  // The reported amount is the change actually made after clamping to 0..100: 80 + 50 reports 20,
  // and 100 + 15 reports 0. An amount of 0 is reported as a drop, and with report false nothing is
  // written.
  const Case cases[] = {
      {20, -30, true, 0, {"TPが20ポイント下がった"}},
      {60.5, 25, true, 85.5, {"TPが25ポイント回復した"}},
      {80, 50, true, 100, {"TPが20ポイント回復した"}},
      {100, 15, true, 100, {"TPが0ポイント回復した"}},
      {30, 0, true, 30, {"TPが0ポイント下がった"}},
      {30, -40, false, 0, {}},
      {99.5, 10, false, 100, {}},
  };
  for (const Case& c : cases) {
    scene.lines.clear();
    h.tp = c.from;
    h.changeTp(c.amount, c.report);
    EXPECT_DOUBLE_EQ(h.tp, c.to) << c.from << " " << c.amount;
    EXPECT_EQ(scene.lines, c.lines) << c.from << " " << c.amount;
  }
}

TEST_F(CharacterTest, IdleUpkeepDrainsTpAndHealsSlowlyWhileTpIsHigh) {
  Character& h = heroine();
  // A maximum of 4096 keeps the heal from being capped in the first two steps.
  h.maxHp = 4096;
  h.hp = 20;
  h.tp = 100;
  EXPECT_EQ(h.update(), 1);
  EXPECT_DOUBLE_EQ(h.tp, 100 - 0.006);
  // At TP 100 she heals one point per step; at 50 the drain is smaller and the heal stops.
  EXPECT_DOUBLE_EQ(h.hp, 21);
  h.tp = 50;
  h.update();
  EXPECT_DOUBLE_EQ(h.tp, 50 - 0.004);
  EXPECT_DOUBLE_EQ(h.hp, 21) << "no heal at 50 TP or below";
  h.hp = 4096;
  h.tp = 60;
  h.update();
  EXPECT_DOUBLE_EQ(h.hp, 4096) << "never above the maximum";
  // Only while idle.
  h.setState(kCharacterEquipWeapon);
  h.tp = 60;
  // In the equip state the upkeep is skipped, so TP stays at 60.
  h.update();
  EXPECT_DOUBLE_EQ(h.tp, 60);
  EXPECT_TRUE(scene.lines.empty());
}

// ---- Walking and the idle buttons ----

TEST_F(CharacterTest, WalkingIsTurnedByTheCamera) {
  Character& h = heroine();
  const double s = h.speed();
  struct Case {
    double yaw;
    std::vector<GameButton> held;
    double dx;
    double dy;
  };
  // At yaw 0, Up moves toward -y and Right toward +x; a quarter turn of yaw turns Up into +x and
  // Right into +y. Opposite buttons cancel, and a diagonal scales each axis by 1/1.414.
  const Case cases[] = {
      {0, {GameButton::Up}, 0, -s},
      {0, {GameButton::Down}, 0, s},
      {0, {GameButton::Right}, s, 0},
      {0, {GameButton::Left, GameButton::Right}, 0, 0},
      {0, {GameButton::Up, GameButton::Right}, s / 1.414, -s / 1.414},
      {kPi / 2, {GameButton::Up}, s, 0},
      {kPi / 2, {GameButton::Right}, 0, s},
      {kPi / 2, {GameButton::Down, GameButton::Left}, -s / 1.414, -s / 1.414},
  };
  for (const Case& c : cases) {
    camera.setAngles(c.yaw, camera.pitch);
    createInputDevices();
    // Each case starts from fresh devices and the same spot, and holds its buttons for 3 passes,
    // so none counts as newly pressed.
    for (GameButton b : c.held) hold(b, 3);
    h.x = 600;
    h.y = 600;
    h.update();
    EXPECT_NEAR(h.x - 600, c.dx, 1e-9) << c.yaw << " " << c.held.size();
    EXPECT_NEAR(h.y - 600, c.dy, 1e-9) << c.yaw << " " << c.held.size();
  }
}

TEST_F(CharacterTest, WalkingPoseStartsOnTheSecondMovingStepAndStandingResetsTheFrame) {
  Character& h = heroine();
  // 2 passes means held rather than newly pressed, so this is plain walking.
  hold(GameButton::Right, 2);
  h.update();
  EXPECT_EQ(h.stateFrame, 1);
  ASSERT_EQ(h.animation.size(), 4u) << "the walking animation";
  EXPECT_EQ(h.animation[0].cell, Character::kWalkRow);
  EXPECT_EQ(h.animation[3].endTime, 40);
  h.update();
  EXPECT_EQ(h.stateFrame, 2);
  // Releasing the button makes the next update a standing one, which resets the frame and the
  // animation.
  hold(GameButton::Right, 0);
  h.update();
  EXPECT_EQ(h.stateFrame, 0);
  ASSERT_EQ(h.animation.size(), 1u);
  EXPECT_EQ(h.animation[0].cell, Character::kStandRow);
}

TEST_F(CharacterTest, DecideHeldSwingsAndMenuPressedOpensTheMenuOnce) {
  Character& h = heroine();
  hold(GameButton::Menu, 1);
  h.update();
  EXPECT_EQ(scene.menusOpened, 1);
  hold(GameButton::Menu, 2);
  h.update();
  EXPECT_EQ(scene.menusOpened, 1) << "only in the pass it was pressed";
  // Decide held for 7 passes still starts a swing, unlike the menu, which needs the pass it was
  // pressed in.
  hold(GameButton::Decide, 7);
  h.update();
  EXPECT_EQ(h.state, kCharacterAttack);
  EXPECT_EQ(h.stateFrame, 0);
}

// ---- The swing ----

// Steps her until she is idle again; answers the state frame she left at.
int swingUntilIdle(Character& h, int limit = 500) {
  int last = 0;
  for (int i = 0; i < limit && h.state == kCharacterAttack; ++i) {
    h.update();
    if (h.state == kCharacterAttack) last = h.stateFrame;
  }
  // The last attacking frame plus one is the frame she went idle at. A swing whose last frame is
  // 90 answers 91, the end time of its last animation cell.
  return last + 1;
}

TEST_F(CharacterTest, SwingTimingFollowsTheWeaponsWeight) {
  struct Case {
    const char* what;
    ItemId weapon;  // -1: bare hands
    int hitFrame;
    int endFrame;
    int firstRow;
    std::size_t frames;
  };
  // Weight scales the timing and truncates: int(0.88 x 35) = 30 for the hit frame, against 35 at
  // weight 1.0.
  const Case cases[] = {
      {"row 1, weight 1.0", 4097, 35, 91, Character::kSwingRow, 7},
      // The last frame ends at int(0.88 x 286) - int(0.88 x 195) = 251 - 171.
      {"row 4, weight 0.88", 4100, 30, 80, Character::kSwingRow, 7},
      {"bare hands, weight 1.0", -1, 35, 70, Character::kBlowRow, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same heroine serves every case. Each case wears its weapon first, and swingUntilIdle
    // leaves her idle for the next.
    Character& h = heroine();
    if (c.weapon < 0) {
      h.bag.wearWeapon(-1);
    } else {
      h.bag.wearWeapon(give(c.weapon));
    }
    h.setState(kCharacterAttack);
    ASSERT_EQ(h.state, kCharacterAttack);
    EXPECT_EQ(h.hitFrame, c.hitFrame);
    ASSERT_EQ(h.animation.size(), c.frames);
    EXPECT_EQ(h.animation[0].cell, c.firstRow);
    EXPECT_EQ(h.animation.back().endTime, c.endFrame);
    EXPECT_EQ(swingUntilIdle(h), c.endFrame);
    EXPECT_EQ(h.state, kCharacterIdle);
  }
}

TEST_F(CharacterTest, SwingStrikesAtTheBladePointAtItsHitFrameAndGainsTheResult) {
  Character& h = heroine();
  h.facing = 0;  // along +x: the blade point lies 20 px ahead
  // The target stands 40 px past the blade point; the other monster stands 70 px behind her.
  auto target = addMonster(h.x + 60, h.y, "的");
  auto behind = addMonster(h.x - 70, h.y, "後ろ");
  // The swing borrows row 1's shared attack list and writes her power into its value. It then puts
  // accuracy and flags back, leaving the written value in place.
  const AttackData& first = SwordTable()[1].attack->entries[0];
  const double accuracy = first.accuracy;
  const int flags = first.flags;

  h.setState(kCharacterAttack);
  // Frames 1 to 34 pass with no draw, so nothing is rolled before the hit frame.
  for (int f = 1; f < 35; ++f) h.update();
  EXPECT_EQ(target->hp, 100) << "nothing before the hit frame";
  EXPECT_TRUE(random.bounds.empty());
  script({0, 15});  // lands, then the damage draw
  h.update();
  EXPECT_EQ(h.stateFrame, 35);
  EXPECT_LT(target->hp, 100);
  EXPECT_EQ(behind->hp, 100);
  EXPECT_EQ(h.exp, 1);
  ASSERT_FALSE(scene.lines.empty());
  EXPECT_EQ(scene.lines.back(), "1ポイントの経験値を得た");
  // rfind with position 0 is a starts-with test on the first line.
  EXPECT_EQ(scene.lines.front().rfind("的に", 0), 0u) << "worded from her side: " << scene.lines.front();
  // The row's shared list is put back.
  EXPECT_DOUBLE_EQ(first.accuracy, accuracy);
  EXPECT_EQ(first.flags, flags);
  EXPECT_DOUBLE_EQ(first.value, h.attackPower()) << "the swing's power was written into it";
}

TEST_F(CharacterTest, SwingWithNothingInReachGainsNothing) {
  Character& h = heroine();
  h.setState(kCharacterAttack);
  swingUntilIdle(h);
  EXPECT_EQ(h.exp, 0);
  EXPECT_TRUE(scene.lines.empty());
}

// ---- Blows ----

TEST_F(CharacterTest, ABlowDuringASwingOrAThrowChangesHpButNotTheState) {
  for (int s : {kCharacterAttack, kCharacterThrow}) {
    Character& h = heroine();
    h.setState(s);
    h.receiveAttack(blow(5, 20), true);
    // A fixed blow of 5 takes her 30 HP to 25.
    EXPECT_DOUBLE_EQ(h.hp, 25) << s;
    EXPECT_EQ(h.state, s);
    // A new heroine and record for the other state, so each starts at 30 HP.
    world->player.reset();
    record = SaveRecord();
  }
}

TEST_F(CharacterTest, ABlowWhileIdleStaggersHerForItsFrames) {
  Character& h = heroine();
  h.receiveAttack(blow(5, 3), true);
  EXPECT_EQ(h.state, kCharacterHurt);
  EXPECT_EQ(h.animation[0].cell, Character::kStaggerRow);
  int steps = 0;
  while (h.state == kCharacterHurt && steps < 20) {
    h.update();
    ++steps;
  }
  EXPECT_EQ(steps, 4) << "three counted down, then back to idle";
  EXPECT_EQ(h.state, kCharacterIdle);
}

TEST_F(CharacterTest, AFallenHeroineLiesDownAndStaysDown) {
  Character& h = heroine();
  h.setState(kCharacterAttack);
  // The blow of 100 exceeds her 30 HP.
  h.receiveAttack(blow(100, 0), true);
  EXPECT_FALSE(h.isAlive());
  EXPECT_EQ(h.state, kCharacterHurt) << "a fall is taken even during a swing";
  EXPECT_EQ(h.animation[0].cell, Character::kLyingRow);
  // Though the blow's stagger is 0 frames, a hundred steps do not stand her up.
  for (int i = 0; i < 100; ++i) h.update();
  EXPECT_EQ(h.state, kCharacterHurt);
}

// ---- Reading and casting ----

class CharacterCast : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // Readings dim this screen through the world's pointer to it.
    world->screen = &screen;
  }
  void TearDown() override {
    CharacterTest::TearDown();  // she goes before the screen
  }

  ScreenContext screen;
};

TEST_F(CharacterCast, ReadingDimsAimsAndBrightensAgain) {
  Character& h = heroine();
  const int book = give(Book::kFireBook);  // cast time 32, mode 1, radius 64, 0..200
  h.facing = kPi / 2;
  h.startReading(book);
  ASSERT_EQ(h.state, kCharacterCast);
  EXPECT_EQ(h.castTime, 32);
  EXPECT_EQ(h.actionItem, book);
  EXPECT_EQ(h.animation[0].cell, Character::kReadRow);

  for (int f = 1; f < 32; ++f) {
    h.update();
    ASSERT_EQ(h.stateFrame, f);
    // The dimming falls by 64 over the cast time with integer division, e.g. frame 16 gives 255 -
    // 32 = 223.
    EXPECT_EQ(baseGray(screen), 255 - (64 * f) / 32) << f;
  }
  EXPECT_TRUE(scene.maskSets.empty());
  h.update();
  EXPECT_EQ(h.stateFrame, 32);
  EXPECT_EQ(scene.maskSets, (std::vector<int>{0x1})) << "only she steps while she aims";
  EXPECT_EQ(h.animation[0].cell, Character::kAimSpellRow);
  // 193 is frame 31's value, 255 - 62; the aim keeps it rather than going on to 191.
  EXPECT_EQ(baseGray(screen), 193) << "dimmed through the aim";

  // While she aims the state frame is held.
  h.aim.aiming = true;
  for (int i = 0; i < 5; ++i) h.update();
  EXPECT_EQ(h.stateFrame, 32);
  EXPECT_EQ(baseGray(screen), 193);

  h.aim.aiming = false;
  h.aim.confirmed = true;
  h.update();
  EXPECT_EQ(h.stateFrame, 33);
  EXPECT_EQ(h.state, kCharacterCast);
  for (int f = 34; f < 48; ++f) {
    h.update();
    // After the cast, brightness climbs back from 191 by 64 over 16 frames. Frame 34 gives 191 + 8
    // = 199, and the next update after the loop brings it to 255.
    EXPECT_EQ(baseGray(screen), 191 + (64 * (f - 32)) / 16) << f;
  }
  h.update();
  EXPECT_EQ(baseGray(screen), 255);
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.bag.items.size(), 3u) << "reading does not use the book up";
}

TEST_F(CharacterCast, ACancelledSpellBrightensAtOnce) {
  Character& h = heroine();
  h.startReading(give(Book::kThunderBook));  // cast time 40
  EXPECT_EQ(h.castTime, 40);
  for (int f = 1; f <= 40; ++f) h.update();
  // At frame 40 the aim begins, and the grey stays at frame 39's 255 - 62 = 193.
  EXPECT_EQ(baseGray(screen), 255 - (64 * 39) / 40);
  h.aim.aiming = false;
  h.aim.confirmed = false;
  h.update();
  // A cancelled aim restores full brightness at once, with no 16-frame climb as after a cast.
  EXPECT_EQ(baseGray(screen), 255);
  EXPECT_EQ(h.state, kCharacterIdle);
}

TEST_F(CharacterCast, StartReadingSomethingThatIsNoBookDoesNothing) {
  Character& h = heroine();
  h.startReading(0);   // the sword
  h.startReading(9);   // past the bag's end
  h.startReading(-1);  // no noticed item
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.castTime, 0);
}

TEST_F(CharacterCast, ABlowDuringReadingBreaksItAndRestoresBrightness) {
  Character& h = heroine();
  h.startReading(give(Book::kFireBook));
  for (int i = 0; i < 10; ++i) h.update();
  ASSERT_LT(baseGray(screen), 255);
  h.receiveAttack(blow(5, 10), true);
  EXPECT_EQ(h.state, kCharacterHurt);
  EXPECT_EQ(baseGray(screen), 255);
  EXPECT_DOUBLE_EQ(h.hp, 25);
}

TEST_F(CharacterCast, ABookGoneBeforeTheAimCastsNothing) {
  Character& h = heroine();
  const int book = give(Book::kThunderBook);
  h.startReading(book);
  for (int i = 0; i < 10; ++i) h.update();
  // Removing the book mid-reading lets the reading end without ever starting the aim.
  h.bag.removeItem(book, true);
  for (int i = 0; i < 40 && h.state == kCharacterCast; ++i) h.update();
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(baseGray(screen), 255);
  EXPECT_TRUE(scene.maskSets.empty()) << "no aim was started";
}

TEST_F(CharacterCast, ResetStateCancelsTheAimAndTheReading) {
  Character& h = heroine();
  h.startReading(give(Book::kFireBook));
  for (int f = 1; f <= 32; ++f) h.update();
  h.aim.aiming = true;
  // Low HP, low TP and a poison timer show that resetState restores all three.
  h.hp = 3;
  h.tp = 12;
  h.statusTimers[kStatusPoison] = 50;
  h.resetState();
  EXPECT_FALSE(h.aim.aiming);
  // The aim's bit leaves the mask, and at least one clear was logged.
  EXPECT_EQ(scene.mask & 0x1, 0);
  EXPECT_FALSE(scene.maskClears.empty());
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.castTime, 0);
  EXPECT_EQ(baseGray(screen), 255);
  EXPECT_DOUBLE_EQ(h.hp, h.maxHp);
  EXPECT_DOUBLE_EQ(h.tp, 100);
  EXPECT_EQ(h.statusTimers[kStatusPoison], 0);
}

TEST_F(CharacterCast, DestroyedDuringAReadingSheRestoresBrightness) {
  Character& h = heroine();
  h.startReading(give(Book::kFireBook));
  for (int i = 0; i < 10; ++i) h.update();
  ASSERT_LT(baseGray(screen), 255);
  // No update runs after this, so destruction alone must undo the dimming.
  world->player.reset();
  EXPECT_EQ(baseGray(screen), 255);
}

// ---- Throwing ----

class CharacterThrow : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // Throws place the item in the world's floor item table, so each throw test gets one.
    world->floorItems = makeInWorld<FloorItemTable>(*world);
  }

  // Starts a throw of `item` as the item menu does, and confirms the aim
  // along `angle`.
  void throwItem(int item, double angle, bool confirmed = true) {
    Character& h = heroine();
    h.setState(kCharacterThrow);
    h.startAiming(0, 0, 0, 0, item);
    h.aim.aiming = true;
    h.update();
    // While aiming, updates hold the state frame at 0; counting starts after the aim is confirmed
    // below.
    EXPECT_EQ(h.stateFrame, 0) << "held while she aims";
    h.aim.aiming = false;
    h.aim.confirmed = confirmed;
    h.aim.angle = angle;
  }
  int flying() const {
    int n = 0;
    // An item counts as flying while it is in the table and not resting.
    for (const auto& item : world->floorItems->items) n += item != nullptr && !item->isResting();
    return n;
  }
};

TEST_F(CharacterThrow, ABagItemFliesAtTheReleaseAndLeavesTheBag) {
  Character& h = heroine();
  const int potion = give(0);
  throwItem(potion, kPi / 2);
  EXPECT_EQ(scene.maskSets, (std::vector<int>{0x1}));
  // The first update after confirming turns her to the aim angle and starts the 4-cell throw
  // animation.
  h.update();
  EXPECT_EQ(h.stateFrame, 1);
  EXPECT_DOUBLE_EQ(h.facing, kPi / 2);
  ASSERT_EQ(h.animation.size(), 4u);
  EXPECT_EQ(h.animation[0].cell, Character::kBlowRow);
  for (int f = 2; f < 14; ++f) h.update();
  EXPECT_EQ(h.bag.items.size(), 3u) << "not before step 14";
  // Step 14 is the release: the item leaves the bag, the line is written and one item flies. The
  // throw then ends after step 30.
  h.update();
  EXPECT_EQ(scene.lines, (Lines{"ポーションを投げた"}));
  EXPECT_EQ(h.bag.items.size(), 2u);
  EXPECT_EQ(flying(), 1);
  for (int f = 15; f < 30; ++f) h.update();
  EXPECT_EQ(h.state, kCharacterThrow);
  h.update();
  EXPECT_EQ(h.state, kCharacterIdle);
}

TEST_F(CharacterThrow, ACancelledThrowEndsAtTheNextStepAndTheItemStays) {
  Character& h = heroine();
  throwItem(give(0), 0, false);
  h.update();
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.bag.items.size(), 3u);
  EXPECT_TRUE(scene.lines.empty());
}

TEST_F(CharacterThrow, AFullFloorKeepsTheItemInTheBag) {
  Character& h = heroine();
  // Every slot is filled at one spot first, so the release finds no room.
  for (int i = 0; i < FloorItemTable::kSlotCount; ++i) {
    std::unique_ptr<ItemSauce> filler = createItem(*world, 0);
    ASSERT_NE(world->floorItems->place(filler, 200, 200), nullptr);
  }
  const int potion = give(1);
  throwItem(potion, 0);
  for (int f = 1; f <= 30; ++f) h.update();
  EXPECT_EQ(h.state, kCharacterIdle);
  ASSERT_EQ(h.bag.items.size(), 3u);
  ASSERT_NE(h.bag.items[2], nullptr);
  EXPECT_EQ(h.bag.items[2]->id, 1);
  EXPECT_EQ(scene.lines, (Lines{"謎の力によってアイテムが手放せない！！"})) << "nothing flew, so no throw line";
}

TEST_F(CharacterThrow, AnItemGoneBeforeTheReleaseThrowsNothing) {
  Character& h = heroine();
  const int potion = give(0);
  throwItem(potion, 0);
  // Removing the item between the aim and the release leaves nothing to throw, so the 30 steps end
  // idle with no line.
  h.bag.removeItem(potion, true);
  for (int f = 1; f <= 30; ++f) h.update();
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.bag.items.size(), 2u);
  EXPECT_EQ(flying(), 0);
  EXPECT_TRUE(scene.lines.empty());

  // A noticed item that is no longer noticed, likewise.
  throwItem(-1, 0);
  // Index -1 would take a noticed item, but none is noticed, so nothing flies.
  for (int f = 1; f <= 30; ++f) h.update();
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(flying(), 0);
}

TEST_F(CharacterThrow, ANoticedItemIsLaunchedFromWhereItLies) {
  Character& h = heroine();
  std::unique_ptr<ItemSauce> potion = createItem(*world, 0);
  Item* lying = world->floorItems->place(potion, h.x, h.y);
  ASSERT_NE(lying, nullptr);
  // Marking the lying potion as noticed lets index -1 take it from the floor, where it is launched
  // with her as thrower.
  h.bag.noticedItems.push_back(lying);
  throwItem(-1, 0);
  for (int f = 1; f <= 14; ++f) h.update();
  EXPECT_EQ(scene.lines, (Lines{"ポーションを投げた"}));
  EXPECT_FALSE(lying->isResting());
  EXPECT_EQ(lying->thrower, &h);
}

TEST_F(CharacterThrow, AWornItemThrownIsTakenOffFirst) {
  Character& h = heroine();
  // Index 0 is the worn sword. After the release the shield moves to index 0 and she is left
  // bare-handed.
  throwItem(0, 0);  // the worn sword
  for (int f = 1; f <= 14; ++f) h.update();
  EXPECT_EQ(h.bag.weapon, &h.bag.bareHands);
  EXPECT_TRUE(h.bag.bareHandsEquipped);
  ASSERT_EQ(h.bag.items.size(), 1u);
  EXPECT_EQ(h.bag.shield, h.bag.items[0].get());
  EXPECT_EQ(flying(), 1);
}

TEST_F(CharacterThrow, ResetStateCancelsAThrowBeingAimed) {
  Character& h = heroine();
  const int potion = give(0);
  h.setState(kCharacterThrow);
  h.startAiming(0, 0, 0, 0, potion);
  h.aim.aiming = true;
  // resetState during the aim clears aiming and the mask bit, and 40 later steps throw nothing.
  h.resetState();
  EXPECT_FALSE(h.aim.aiming);
  EXPECT_EQ(scene.mask & 0x1, 0);
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(h.bag.items.size(), 3u);
  for (int i = 0; i < 40; ++i) h.update();
  EXPECT_EQ(flying(), 0);
}

// ---- Equipping poses ----

TEST_F(CharacterTest, EquippingPosesLastSixteenFrames) {
  for (int s : {kCharacterEquipWeapon, kCharacterEquipShield}) {
    Character& h = heroine();
    // setState answers 0 when it enters one of these states.
    EXPECT_EQ(h.setState(s), 0);
    EXPECT_EQ(h.state, s);
    EXPECT_EQ(h.animation[0].cell, s == kCharacterEquipWeapon ? Character::kEquipWeaponRow : Character::kEquipShieldRow);
    int steps = 0;
    while (h.state == s && steps < 40) {
      h.update();
      ++steps;
    }
    EXPECT_EQ(steps, 16);
  }
  // State 8 is refused with -1, and setStandPose answers 1.
  EXPECT_EQ(heroine().setState(8), -1);
  EXPECT_EQ(heroine().setStandPose(), 1);
}

TEST_F(CharacterTest, SetStateEntersHerOwnStatesWhateverShesDoing) {
  Character& h = heroine();
  h.setState(kCharacterAttack);
  h.update();
  // A new state replaces the swing at once and restarts the frame count; asleep uses the lying
  // row.
  h.setState(kCharacterEquipShield);
  EXPECT_EQ(h.state, kCharacterEquipShield);
  EXPECT_EQ(h.stateFrame, 0);
  h.setState(kCharacterAsleep);
  EXPECT_EQ(h.state, kCharacterAsleep);
  EXPECT_EQ(h.animation[0].cell, Character::kLyingRow);
}

}  // namespace

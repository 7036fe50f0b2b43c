/*
 * Tests DungeonInfo's answers for each dungeon: names, last floors, floor kinds, scenery, boss
 * floors, one-shot events with their save flags, and item and monster pools. Each test builds a
 * DungeonInfo with only its id set and checks it against a table of cases. SaveData is reset
 * around every test. A ScriptedRandom installed through platform::setRandomSource records every
 * draw, so tests can assert which calls draw, in what order, and which never draw. Ids outside 1-4
 * must give empty answers without touching the save record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "platform/Random.h"
#include "support/ScriptedRandom.h"
#include "world/dungeon/DungeonInfo.h"

namespace {

using testsupport::ScriptedRandom;

// Only the id is set and every other field keeps its default, so the tests below depend on the id
// alone.
DungeonInfo dungeon(int id) {
  DungeonInfo info;
  info.id = id;
  return info;
}

// Turns a null entry into "(none)" so the expected tables can list a missing background or music
// beside real paths and compare them as strings.
std::string pathOf(const ResourceEntry* entry) { return entry ? entry->path : "(none)"; }

class DungeonInfoTest : public ::testing::Test {
 protected:
  // Events set flags and maxStartFloor, so each test starts from a reset record to keep one test's
  // writes from reaching the next.
  void SetUp() override { SaveData::instance().reset(); }
  void TearDown() override {
    // Clears the global source so it does not keep pointing at a test's local ScriptedRandom after
    // that object is destroyed.
    platform::setRandomSource(nullptr);
    SaveData::instance().reset();
  }
  SaveRecord& record() { return SaveData::instance().record; }
};

TEST_F(DungeonInfoTest, NamesAndLastFloors) {
  struct Case {
    int id;
    const char* name;
    int lastFloor;
  };
  // Each last floor is pinned exactly: for dungeon 2, floor 10 is last but 9 and 11 are not.
  for (const Case& c : {Case{1, "森の小道", 3}, Case{2, "祠", 10}, Case{3, "北の洞窟", 15}, Case{4, "大☆迷☆宮", 999}}) {
    SCOPED_TRACE(c.id);
    const DungeonInfo info = dungeon(c.id);
    EXPECT_EQ(info.name(), c.name);
    EXPECT_TRUE(info.isLastFloor(c.lastFloor));
    EXPECT_FALSE(info.isLastFloor(c.lastFloor - 1));
    EXPECT_FALSE(info.isLastFloor(c.lastFloor + 1));
  }
}

TEST_F(DungeonInfoTest, FloorKindsAndFixedScenery) {
  struct Case {
    int id;
    int floor;
    int kind;
    const char* background;
    const char* music;
  };
  const char* forest = "Gfx/BackGround/forest2.png";
  const char* ice = "Gfx/BackGround/ice.png";
  const char* green = "Bgm/02 Green.ogg";
  const char* sin = "Bgm/03 sin.ogg";
  const char* renan = "Bgm/04 Renan.ogg";
  // Dungeon 4 changes from forest and Green to ice and sin at floor 5. Its odd floors 11 and 19
  // have no scenery. Floors 0 and -10 are the boss kind with the first scenery. None of these
  // cases uses an even floor past 10, so none should draw.
  const Case cases[] = {
      {1, 1, 0, forest, green},  {1, 3, 0, forest, green},  {2, 1, 1, forest, green},
      {2, 9, 1, forest, green},  {2, 10, 2, forest, renan}, {3, 1, 1, ice, sin},
      {3, 14, 1, ice, sin},      {3, 15, 2, ice, renan},    {4, 1, 1, forest, green},
      {4, 4, 1, forest, green},  {4, 5, 1, ice, sin},       {4, 9, 1, ice, sin},
      {4, 11, 1, "(none)", "(none)"}, {4, 19, 1, "(none)", "(none)"}, {4, 0, 2, forest, green},
      {4, -10, 2, forest, green},
  };
  // An empty script is installed only to record draws, which the check after the loop expects to
  // be none.
  ScriptedRandom random;
  platform::setRandomSource(&random);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "-" + std::to_string(c.floor));
    const DungeonInfo info = dungeon(c.id);
    EXPECT_EQ(static_cast<int>(info.floorKind(c.floor)), c.kind);
    EXPECT_EQ(pathOf(info.background(c.floor)), c.background);
    EXPECT_EQ(pathOf(info.bgm(c.floor)), c.music);
  }
  EXPECT_TRUE(random.draws.empty()) << "only dungeon 4's deeper even floors draw";
}

TEST_F(DungeonInfoTest, BossFloorsComeFromTheOneTableAndAreTheBossKind) {
  struct Case {
    int id;
    int floor;
    bool boss;
  };
  const Case cases[] = {
      {1, 3, false}, {1, 10, false}, {2, 9, false}, {2, 10, true}, {3, 14, false},
      {3, 15, true}, {4, 10, true},  {4, 0, true},  {4, 11, false}, {4, 999, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "-" + std::to_string(c.floor));
    const DungeonInfo info = dungeon(c.id);
    ASSERT_NE(info.facts(), nullptr);
    EXPECT_EQ(info.facts()->id, c.id);
    EXPECT_EQ(info.facts()->name, info.name());
    EXPECT_TRUE(info.isLastFloor(info.facts()->lastFloor));
    EXPECT_EQ(info.isBossFloor(c.floor), c.boss);
    // Dungeon 1 is left out of the kind comparison, since its floors report kind 0 in the scenery
    // test rather than the boss kind.
    if (c.id != 1) {
      EXPECT_EQ(info.floorKind(c.floor) == FloorKind::Boss, c.boss);
    }
  }
}

TEST_F(DungeonInfoTest, Dungeon4BossFloorsEveryTenth) {
  const DungeonInfo info = dungeon(4);
  // Multiples of ten are boss floors in dungeon 4, even 990, while the last floor 999 and its
  // neighbours 11, 19 and 21 are ordinary.
  for (int floor : {10, 20, 990}) EXPECT_EQ(info.floorKind(floor), FloorKind::Boss) << floor;
  for (int floor : {11, 19, 21, 999}) EXPECT_EQ(info.floorKind(floor), FloorKind::Ordinary) << floor;
}

TEST_F(DungeonInfoTest, Dungeon4DrawsSceneryOnDeeperEvenFloors) {
  // Background first, then music, each one draw of 0..2; 0 gives the second choice.
  ScriptedRandom random({2, 0, 0, 1});
  platform::setRandomSource(&random);
  const DungeonInfo info = dungeon(4);
  EXPECT_EQ(pathOf(info.background(10)), "Gfx/BackGround/forest2.png");
  EXPECT_EQ(pathOf(info.bgm(10)), "Bgm/03 sin.ogg");
  EXPECT_EQ(info.background(11), nullptr);
  EXPECT_EQ(info.bgm(11), nullptr);
  EXPECT_EQ(pathOf(info.background(12)), "Gfx/BackGround/ice.png");
  EXPECT_EQ(pathOf(info.bgm(12)), "Bgm/02 Green.ogg");
  // The four draws are floor 10's background and music, then floor 12's. Floor 11 adds none
  // between them: its answers are null without drawing.
  const std::vector<std::pair<int, int>> expected{{2, 2}, {2, 0}, {2, 0}, {2, 1}};
  EXPECT_EQ(random.draws, expected);
}

TEST_F(DungeonInfoTest, EventsShowOnceAndSetTheirFlags) {
  struct Case {
    int id;
    int moment;
    int floor;
    const char* text;
    std::vector<int> flags;
  };
  // Dungeon 3's clear is the one case that sets two flags, 4 and 14.
  const Case cases[] = {
      {1, DungeonInfo::FloorStart, 1, "Text/Event0_1.txt", {6}},
      {2, DungeonInfo::FloorStart, 1, "Text/Event1_1.txt", {7}},
      {3, DungeonInfo::FloorStart, 1, "Text/Event2_1.txt", {9}},
      {2, DungeonInfo::FloorEnd, 9, "Text/Event1_boss.txt", {8}},
      {3, DungeonInfo::FloorEnd, 14, "Text/Event2_boss.txt", {10}},
      {1, DungeonInfo::Cleared, 3, "Text/Event_Village0.txt", {2}},
      {2, DungeonInfo::Cleared, 10, "Text/Event1_clear.txt", {3}},
      {3, DungeonInfo::Cleared, 15, "Text/Event2_clear.txt", {4, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // Resetting inside the loop lets each case start from the reset flags, whatever earlier cases
    // set.
    SaveData::instance().reset();
    const SaveRecord before = record();
    const DungeonInfo info = dungeon(c.id);
    EXPECT_EQ(pathOf(info.takeEvent(c.moment, c.floor)), c.text);
    for (std::size_t i = 0; i < SaveRecord::kFlagCount; ++i) {
      const bool expectSet = std::find(c.flags.begin(), c.flags.end(), static_cast<int>(i)) != c.flags.end();
      // Flags named by the case must become 1, and every other flag must keep the value it had
      // before the call.
      EXPECT_EQ(record().flags[i], expectSet ? 1 : before.flags[i]) << "flag " << i;
    }
    const auto flagsAfterFirst = record().flags;
    // A second take of the same moment and floor gives nothing and changes no flag, so each event
    // is shown only once.
    EXPECT_EQ(info.takeEvent(c.moment, c.floor), nullptr);
    EXPECT_EQ(record().flags, flagsAfterFirst);
  }
}

TEST_F(DungeonInfoTest, NoEventAwayFromItsFloorOrMoment) {
  struct Case {
    int id;
    int moment;
    int floor;
  };
  // Moments 3 and -1 lie outside the three named moments. Floors next to an event's floor, such as
  // 8 and 10 for dungeon 2's floor 9, must give nothing.
  const Case cases[] = {
      {1, DungeonInfo::FloorStart, 2}, {2, DungeonInfo::FloorStart, 2}, {2, DungeonInfo::FloorEnd, 8},
      {2, DungeonInfo::FloorEnd, 10},  {3, DungeonInfo::FloorEnd, 13},  {1, DungeonInfo::FloorEnd, 1},
      {1, DungeonInfo::FloorEnd, 2},   {4, DungeonInfo::FloorStart, 1}, {4, DungeonInfo::Cleared, 999},
      {2, 3, 1},                       {2, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " moment " + std::to_string(c.moment) + " floor " + std::to_string(c.floor));
    SaveData::instance().reset();
    const auto flagsBefore = record().flags;
    EXPECT_EQ(dungeon(c.id).takeEvent(c.moment, c.floor), nullptr);
    EXPECT_EQ(record().flags, flagsBefore);
  }
}

TEST_F(DungeonInfoTest, Dungeon4FloorEndRecordsTheNextStartFloor) {
  // The record starts above the value that ending floor 3 writes. Getting 4 shows the next floor
  // is assigned, not kept as the larger value.
  record().maxStartFloor = 20;
  EXPECT_EQ(dungeon(4).takeEvent(DungeonInfo::FloorEnd, 3), nullptr);
  EXPECT_EQ(record().maxStartFloor, 4);
  EXPECT_EQ(dungeon(4).takeEvent(DungeonInfo::FloorEnd, 3), nullptr);
  EXPECT_EQ(record().maxStartFloor, 4);
  // Never a start floor the loader would refuse, whatever floor is ending.
  for (const auto& [floor, next] : {std::pair{998, 999}, std::pair{999, 999}, std::pair{2147483647, 999}}) {
    dungeon(4).takeEvent(DungeonInfo::FloorEnd, floor);
    EXPECT_EQ(record().maxStartFloor, next) << "after floor " << floor;
  }
}

TEST_F(DungeonInfoTest, ItemPools) {
  struct Case {
    int id;
    int floor;
    std::size_t length;
    ItemId first;
    ItemId last;
  };
  // Pools grow with depth, except in dungeon 3, where floors 6-9 shrink to 32 entries starting at
  // 0x1005. Every dungeon 4 floor, even 999, uses the same 55 entries.
  const Case cases[] = {
      {1, 1, 6, 0x1002, 0x002},    {1, 3, 6, 0x1002, 0x002},    {2, 1, 20, 0x1002, 0x503},
      {2, 5, 20, 0x1002, 0x503},   {2, 6, 27, 0x1002, 0x503},   {2, 10, 27, 0x1002, 0x503},
      {3, 1, 38, 0x1002, 0x503},   {3, 5, 38, 0x1002, 0x503},   {3, 6, 32, 0x1005, 0x503},
      {3, 9, 32, 0x1005, 0x503},   {3, 10, 37, 0x1005, 0x503},  {3, 12, 37, 0x1005, 0x503},
      {3, 13, 55, 0x1002, 0x503},  {3, 15, 55, 0x1002, 0x503},  {4, 1, 55, 0x1002, 0x503},
      {4, 999, 55, 0x1002, 0x503},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "-" + std::to_string(c.floor));
    const auto pool = dungeon(c.id).itemPool(c.floor);
    ASSERT_EQ(pool.size(), c.length);
    EXPECT_EQ(pool.front(), c.first);
    EXPECT_EQ(pool.back(), c.last);
    EXPECT_EQ(std::set<ItemId>(pool.begin(), pool.end()).size(), pool.size()) << "an id listed twice";
    // The bare hands and the new game's starting gear are never found.
    for (ItemId never : {0x1000, 0x1001, 0x900}) {
      EXPECT_EQ(std::count(pool.begin(), pool.end(), never), 0) << std::hex << never;
    }
  }
}

TEST_F(DungeonInfoTest, DeepItemPoolKeepsItsOrder) {
  // The order matters: a scripted draw must pick the same item every time.
  const std::vector<ItemId> head{0x1002, 0x1003, 0x1004, 0x1005, 0x1007, 0x1009, 0x1006, 0x100d,
                                 0x1008, 0x100b, 0x100c, 0x100a, 0x901,  0x902,  0x903,  0x904,
                                 0x909,  0x905,  0x90b,  0x906,  0x908,  0x90c,  0x907,  0x90a,
                                 0x800,  0x801,  0x000};
  // Floor 50 of dungeon 4 is checked against the start of the 55-entry pool that every dungeon 4
  // floor shares.
  const auto pool = dungeon(4).itemPool(50);
  ASSERT_GE(pool.size(), head.size());
  EXPECT_TRUE(std::equal(head.begin(), head.end(), pool.begin()));
}

TEST_F(DungeonInfoTest, MonsterPools) {
  struct Case {
    int id;
    int floor;
    std::vector<int> grades;
  };
  std::vector<int> allOrdinary;
  // Grades 0-17 form dungeon 4's ordinary pool. Grades 18 and 19 appear only on boss floors.
  for (int grade = 0; grade <= 17; ++grade) allOrdinary.push_back(grade);
  // Dungeon 2 floor 11 and dungeon 3 floor 16 lie past the last floor yet keep the deep ordinary
  // pool. Dungeon 4 floor 0 counts as a boss floor.
  const Case cases[] = {
      {1, 1, {0, 12}},
      {1, 3, {0, 12}},
      {2, 1, {0, 1, 12, 14}},
      {2, 5, {0, 1, 12, 14}},
      {2, 6, {1, 2, 6, 8, 9, 12, 14}},
      {2, 9, {1, 2, 6, 8, 9, 12, 14}},
      {2, 10, {19}},
      {2, 11, {1, 2, 6, 8, 9, 12, 14}},
      {3, 1, {3, 10, 13, 15}},
      {3, 7, {3, 10, 13, 15}},
      {3, 8, {4, 5, 7, 10, 11, 13, 16, 17}},
      {3, 14, {4, 5, 7, 10, 11, 13, 16, 17}},
      {3, 15, {18}},
      {3, 16, {4, 5, 7, 10, 11, 13, 16, 17}},
      {4, 1, allOrdinary},
      {4, 9, allOrdinary},
      {4, 10, {18, 19}},
      {4, 11, allOrdinary},
      {4, 0, {18, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + "-" + std::to_string(c.floor));
    const auto pool = dungeon(c.id).monsterPool(c.floor);
    EXPECT_EQ(std::vector<int>(pool.begin(), pool.end()), c.grades);
  }
}

TEST_F(DungeonInfoTest, InvalidDungeonGivesEmptyAnswers) {
  ScriptedRandom random;
  platform::setRandomSource(&random);
  // Ids -1, 0 and 5 fall outside 1-4. The floor kind falls back to Small, every pointer is null
  // and the pools are empty.
  for (int id : {-1, 0, 5}) {
    SCOPED_TRACE(id);
    SaveData::instance().reset();
    const SaveRecord before = record();
    const DungeonInfo info = dungeon(id);
    EXPECT_EQ(info.name(), "");
    EXPECT_FALSE(info.isLastFloor(3));
    EXPECT_FALSE(info.isLastFloor(999));
    EXPECT_EQ(info.floorKind(10), FloorKind::Small);
    EXPECT_FALSE(info.isBossFloor(10));
    EXPECT_EQ(info.facts(), nullptr);
    EXPECT_EQ(info.background(10), nullptr);
    EXPECT_EQ(info.bgm(10), nullptr);
    // All three moments are tried on floor 1, and afterwards the flags and maxStartFloor must
    // still equal the snapshot.
    for (int moment : {0, 1, 2}) EXPECT_EQ(info.takeEvent(moment, 1), nullptr);
    EXPECT_EQ(record().flags, before.flags);
    EXPECT_EQ(record().maxStartFloor, before.maxStartFloor);
    EXPECT_TRUE(info.itemPool(1).empty());
    EXPECT_TRUE(info.monsterPool(1).empty());
  }
  // No call on an unknown dungeon may draw, not even for an even floor like 10.
  EXPECT_TRUE(random.draws.empty());
}

}  // namespace

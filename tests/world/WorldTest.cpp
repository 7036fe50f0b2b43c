// A world record on its own: built with a camera of the test's, a floor
// generated into it, the heroine placed and stepped, all without a window,
// a platform session or asset files; then taken down in every order the
// game takes it down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/Camera.h"
#include "frame/SaveData.h"
#include "platform/Random.h"
#include "support/Constants.h"
#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/dungeon/FloorGenerator.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffect.h"
#include "world/traps/FieldEffectList.h"
#include "world/units/Unit.h"

namespace {

bool inDrawList(const World& world, const Unit& unit) {
  const auto& entries = world.floorMap->drawList.entries();
  return std::find(entries.begin(), entries.end(), &unit) != entries.end();
}

// Stairs stand in the draw list by their glow.
std::size_t stairsOn(const World& world) {
  return static_cast<std::size_t>(std::count_if(world.fieldEffects->effects.begin(), world.fieldEffects->effects.end(),
                                                 [](const auto& e) { return e->kind == FieldEffect::kStairs; }));
}

// Writes down what the world asks of its scene.
class RecordingHost : public IWorldHost {
 public:
  void endFloor() override { calls.push_back("endFloor"); }
  void setUpdateMask(int bits) override { mask |= bits; }
  void clearUpdateMask(int bits) override { mask &= ~bits; }
  void openDungeonMenu() override { calls.push_back("openDungeonMenu"); }
  void closeMenuChain() override { calls.push_back("closeMenuChain"); }
  void askYesNo(const std::string& question) override { calls.push_back("askYesNo " + question); }
  int yesNoAnswer() const override { return answer; }
  void writeMessage(const std::string& line) override { calls.push_back("writeMessage " + line); }
  void clearInfo() override { calls.push_back("clearInfo"); }
  void setInfoLine(const std::string& text) override { calls.push_back("setInfoLine " + text); }

  std::vector<std::string> calls;
  int mask = 0;
  int answer = -1;
};

class WorldRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.setAngles(kPi / 4, kDungeonPitch);
    world = std::make_unique<World>(&camera);
    world->host = &host;
    world->dungeon = makeInWorld<DungeonInfo>();
    world->dungeon->id = 2;
    world->floorMap = makeInWorld<FloorMap>();
    world->monsters = makeInWorld<MonsterList>();
    world->floorItems = makeInWorld<FloorItemTable>(*world);
    world->fieldEffects = makeInWorld<FieldEffectList>(*world);
  }
  void TearDown() override { platform::setRandomSource(nullptr); }

  // Generates floor 3 of dungeon 2 from the seed and stands the heroine on
  // its start, as the dungeon mode does.
  FloorPoint buildFloor(std::uint64_t seed) {
    platform::seedRandom(seed);
    const FloorPoint start = FloorGenerator(*world).generate(3);
    if (world->player == nullptr) world->player = std::make_shared<Character>(*world, record, start.x, start.y);
    world->player->x = start.x;
    world->player->y = start.y;
    camera.setPosition(start.x, start.y);
    world->floorMap->drawList.updateDepths();
    return start;
  }

  Camera camera;
  RecordingHost host;
  SaveRecord record;
  std::unique_ptr<World> world;
};

TEST_F(WorldRecord, GeneratesAFloorPlacesTheHeroineAndStepsHerOnOpenCells) {
  const FloorPoint start = buildFloor(12345);
  const FloorMap& map = *world->floorMap;
  EXPECT_EQ(map.floor, 3);
  EXPECT_EQ(world->dungeon->floorKind(3), FloorKind::Ordinary);
  EXPECT_EQ(map.cellKindAtPixel(static_cast<int>(start.x), static_cast<int>(start.y)), kRoomCell);
  EXPECT_FALSE(world->monsters->positions().empty());
  EXPECT_FALSE(world->floorItems->positions().empty());
  ASSERT_FALSE(world->fieldEffects->effects.empty());
  EXPECT_EQ(world->fieldEffects->effects.front()->kind, FieldEffect::kStairs);

  Character& heroine = *world->player;
  ASSERT_TRUE(inDrawList(*world, heroine));
  const std::size_t items = world->floorItems->positions().size();
  EXPECT_EQ(map.drawList.entries().size(), 1u + items + world->monsters->units.size() + stairsOn(*world))
      << "the heroine, the items, the monsters and the stairs' glow";
  EXPECT_TRUE(world->isVisibleOnFloor(heroine.x, heroine.y - 100)) << "just ahead of her, in the wedge";

  // Walk a square, then a long way in one direction into the walls: every
  // step is the unit's move followed by the floor's check.
  const double steps[][2] = {{4, 0}, {0, 4}, {-4, 0}, {0, -4}, {3, -2}};
  int moved = 0;
  for (const auto& step : steps) {
    for (int i = 0; i < 400; ++i) {
      const double oldX = heroine.x;
      const double oldY = heroine.y;
      heroine.move(step[0], step[1]);
      moved += heroine.x != oldX || heroine.y != oldY;
      ASSERT_NE(map.cellKindAtPixel(static_cast<int>(heroine.x), static_cast<int>(heroine.y)), kEmptyCell)
          << "step " << i << " of (" << step[0] << ", " << step[1] << ")";
      ASSERT_EQ(heroine.depth, depthKeyAt(camera, heroine.x, heroine.y, 0));
    }
  }
  EXPECT_GT(moved, 100);
  EXPECT_TRUE(inDrawList(*world, heroine));

  // The next floor keeps the heroine in the same list.
  world->monsters->clear();
  world->floorItems->clear();
  world->fieldEffects->clear();
  buildFloor(777);
  EXPECT_EQ(world->floorMap->drawList.entries().size(),
            1u + world->floorItems->positions().size() + world->monsters->units.size() + stairsOn(*world));
  EXPECT_TRUE(inDrawList(*world, heroine));
  EXPECT_TRUE(host.calls.empty()) << "nothing in the world calls its host yet";
}

TEST_F(WorldRecord, UnitsLeaveTheDrawListAndTheRecordDeletesUnitsBeforeTheFloorMap) {
  buildFloor(5);
  const std::size_t before = world->floorMap->drawList.entries().size();
  EXPECT_EQ(before, 1u + world->floorItems->positions().size() + world->monsters->units.size() + stairsOn(*world));
  {
    Unit monster(*world, world->player->x + 64, world->player->y, 16);
    EXPECT_EQ(world->floorMap->drawList.entries().size(), before + 1);
  }
  EXPECT_EQ(world->floorMap->drawList.entries().size(), before);
  // The whole record at once: the player goes before the floor map.
  world.reset();
}

TEST_F(WorldRecord, ObjectsMayGoOneByOneInTheOrdersTheGameUses) {
  // The host's release order (GameContext::releaseAll), and the order of
  // the release indexes (ModeMainGame::releaseUnusedContext).
  buildFloor(9);
  world->fieldEffects.reset();
  world->player.reset();
  world->monsters.reset();
  world->floorItems.reset();
  world->dungeon.reset();
  world->floorMap.reset();

  world = std::make_unique<World>(&camera);
  world->floorMap = makeInWorld<FloorMap>();
  world->dungeon = makeInWorld<DungeonInfo>();
  world->fieldEffects = makeInWorld<FieldEffectList>(*world);
  world->floorItems = makeInWorld<FloorItemTable>(*world);
  world->monsters = makeInWorld<MonsterList>();
  buildFloor(9);
  world->fieldEffects.reset();
  world->floorItems.reset();
  world->monsters.reset();
  world->player.reset();
  world->floorMap.reset();
  world->dungeon.reset();
  world.reset();
}

TEST_F(WorldRecord, SightFollowsThePlayerAndTheCamera) {
  // Without a player everything is in sight; the camera's wedge still rules.
  EXPECT_TRUE(world->isVisibleFromPlayer(10, 10));
  buildFloor(21);
  const Character& heroine = *world->player;
  EXPECT_TRUE(world->isVisibleFromPlayer(heroine.x + 100, heroine.y));
  // The floor map's rule between two points, from where she stands.
  const std::vector<FloorPoint> from{{heroine.x + 10, heroine.y}, {100, 100}, {1500, 1500}, {2900, 200}};
  std::vector<FloorPoint> expected;
  for (const FloorPoint& p : from) {
    if (world->floorMap->isVisibleBetween(heroine.x, heroine.y, p.x, p.y)) expected.push_back(p);
  }
  std::vector<FloorPoint> seen{{1, 1}};  // replaced
  world->collectVisibleFromPlayer(from, seen);
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].x, expected[i].x);
    EXPECT_EQ(seen[i].y, expected[i].y);
  }
  EXPECT_GE(seen.size(), 1u);
  world->camera = nullptr;
  EXPECT_FALSE(world->isVisibleOnFloor(heroine.x, heroine.y)) << "nothing is on screen without a camera";
}

TEST_F(WorldRecord, BossFloorsOfTheTableHaveNoStairs) {
  platform::seedRandom(3);
  const FloorPoint start = FloorGenerator(*world).generate(10);  // dungeon 2's boss floor
  (void)start;
  EXPECT_EQ(world->floorMap->rooms.size(), 1u);
  for (const auto& effect : world->fieldEffects->effects) EXPECT_NE(effect->kind, FieldEffect::kStairs);
}

}  // namespace

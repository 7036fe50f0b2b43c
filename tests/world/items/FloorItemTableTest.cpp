// Items on the floor: making instances by id and from the floor's pool, the
// floor table's slot rules, picking up and putting down, and the flight of a
// thrown item. A world without a platform: nothing is drawn here.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/Constants.h"
#include "tests/world/BattleWorldFixture.h"
#include "world/dungeon/DungeonInfo.h"
#include "world/items/Book.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/ItemData.h"
#include "world/items/ItemList.h"
#include "world/items/PotHpItem.h"
#include "world/items/PotStatusItem.h"
#include "world/items/Shield.h"
#include "world/items/Sword.h"
#include "world/units/AttackDataList.h"

namespace {

using battletest::BattleWorld;
using battletest::listOf;
// The centre of tile (tx, ty).
constexpr double centre(int t) { return 64.0 * t + 32; }

// An item that lands a sure 5-point hit and says when it is deleted.
class Stone : public ItemSauce {
 public:
  explicit Stone(bool* deletedFlag = nullptr) : ItemSauce(0), deleted(deletedFlag) {}
  ~Stone() override {
    if (deleted != nullptr) *deleted = true;
  }
  std::shared_ptr<AttackDataList> makeAttack(int isPlayer, BattleUnit*) override {
    ++attacksMade;
    return listOf({{5, 999, AttackFlag::Fixed | (isPlayer != 0 ? AttackFlag::ByPlayer : 0), 0, -1}}, 0);
  }
  bool* deleted;
  int attacksMade = 0;
};

class FloorItems : public BattleWorld {
 protected:
  void SetUp() override {
    BattleWorld::SetUp();
    world->floorItems = makeInWorld<FloorItemTable>(*world);
  }
  FloorItemTable& table() { return *world->floorItems; }
  Item* put(std::unique_ptr<ItemSauce> instance, double x, double y) { return table().place(instance, x, y); }
  void fill() {
    for (int n = 0; n < FloorItemTable::kSlotCount; ++n) ASSERT_NE(put(createItem(*world, 0), 640, 640), nullptr);
  }
  int occupied() {
    int n = 0;
    for (const auto& item : table().items) n += item != nullptr;
    return n;
  }
};

TEST_F(FloorItems, CreateItemMakesTheKindOfTheIdsCategoryInTheListState) {
  struct Case {
    ItemId id;
    const std::type_info& kind;
  };
  const Case cases[] = {
      {0, typeid(PotHpItem)},    {260, typeid(PotHpItem)},   {515, typeid(PotHpItem)},  {771, typeid(PotHpItem)},
      {1026, typeid(PotHpItem)}, {1280, typeid(PotStatusItem)}, {2049, typeid(Book)},   {2304, typeid(Shield)},
      {4096, typeid(Sword)},     {4109, typeid(Sword)},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<ItemSauce> item = createItem(*world, c.id);
    ASSERT_NE(item, nullptr) << c.id;
    const ItemSauce& created = *item;
    EXPECT_EQ(typeid(created), c.kind) << c.id;
    EXPECT_EQ(item->id, c.id);
    EXPECT_FALSE(item->onFloor);
    EXPECT_EQ(item->data(), itemData(c.id)) << c.id;
  }
  // Unknown categories, rows beyond a table, ids outside the category range.
  for (ItemId unknown : {9, 261, 1284, 6 * 256, 7 * 256 + 1, 2050, 2317, 4110, 17 * 256, 0x10000, -2}) {
    EXPECT_EQ(createItem(*world, unknown), nullptr) << unknown;
  }
  EXPECT_TRUE(random.bounds.empty()) << "an id asks for no draw";
}

TEST_F(FloorItems, ARandomItemIsOneDrawOverTheFloorsPool) {
  world->dungeon = makeInWorld<DungeonInfo>();
  world->dungeon->id = 3;
  world->floorMap->floor = 7;
  const auto pool = world->dungeon->itemPool(7);
  ASSERT_GT(pool.size(), 1u);
  script({static_cast<int>(pool.size()) - 1});
  const std::unique_ptr<ItemSauce> item = createItem(*world, kNoItem);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->id, pool.back());
  EXPECT_EQ(random.bounds, (std::vector<int>{static_cast<int>(pool.size()) - 1}));

  // Dropped: the pool's draw, and the item lies where it was dropped.
  script({0});
  Item* dropped = table().dropRandom(centre(3), centre(4));
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->sauce->id, pool.front());
  EXPECT_EQ(table().items[0].get(), dropped);
  EXPECT_TRUE(dropped->sauce->onFloor);
  EXPECT_TRUE(dropped->isResting());

  // No dungeon (an unknown id): an empty pool, no draw and nothing made.
  world->dungeon->id = -1;
  script({});
  EXPECT_EQ(createItem(*world, kNoItem), nullptr);
  EXPECT_EQ(table().dropRandom(centre(5), centre(5)), nullptr);
  EXPECT_TRUE(random.bounds.empty());
  EXPECT_EQ(occupied(), 1);
}

TEST_F(FloorItems, PlaceAndTakeSwitchTheInstanceAndTheDrawList) {
  std::unique_ptr<ItemSauce> instance = createItem(*world, 2304);
  ItemSauce* raw = instance.get();
  const std::size_t units = world->floorMap->drawList.entries().size();
  Item* item = table().place(instance, centre(2), centre(2));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(instance, nullptr) << "the floor item owns the instance now";
  EXPECT_EQ(item->sauce.get(), raw);
  EXPECT_TRUE(raw->onFloor);
  EXPECT_EQ(raw->actionNames().back(), "拾う");
  EXPECT_EQ(item->collisionFlags, Unit::kStopAtWalls);
  EXPECT_EQ(item->radius, 20);
  EXPECT_EQ(world->floorMap->drawList.entries().size(), units + 1);

  std::unique_ptr<ItemSauce> back = table().take(item);
  EXPECT_EQ(back.get(), raw);
  EXPECT_FALSE(back->onFloor);
  EXPECT_EQ(occupied(), 0);
  EXPECT_EQ(world->floorMap->drawList.entries().size(), units);
  EXPECT_EQ(table().take(nullptr), nullptr) << "an item the table does not hold gives nothing";
}

TEST_F(FloorItems, AFullTableMakesNothingAndLeavesOrDropsTheInstanceAsItsCallerExpects) {
  world->dungeon = makeInWorld<DungeonInfo>();
  world->dungeon->id = 2;
  world->floorMap->floor = 1;
  fill();
  EXPECT_EQ(table().dropRandom(centre(3), centre(3)), nullptr);
  EXPECT_TRUE(random.bounds.empty()) << "no draw and no instance on a full table";

  bool deleted = false;
  std::unique_ptr<ItemSauce> kept = std::make_unique<Stone>(&deleted);
  EXPECT_EQ(table().place(kept, centre(3), centre(3)), nullptr);
  EXPECT_NE(kept, nullptr) << "place leaves the instance with its caller";
  host.lines.clear();
  EXPECT_FALSE(table().launchFromBag(kept, world->player.get(), centre(3), centre(3), 0));
  EXPECT_NE(kept, nullptr) << "a throw into a full floor keeps the item in the bag";
  EXPECT_FALSE(deleted);
  EXPECT_EQ(host.lines, std::vector<std::string>{"謎の力によってアイテムが手放せない！！"});

  // An emptied slot is found again, from slot 0 upward.
  table().remove(table().items[5].get());
  table().remove(table().items[2].get());
  EXPECT_EQ(occupied(), FloorItemTable::kSlotCount - 2);
  Item* refilled = put(createItem(*world, 0), centre(4), centre(4));
  EXPECT_EQ(refilled, table().items[2].get());
}

TEST_F(FloorItems, ClearEmptiesEverySlotAndKeepsFollowed) {
  fill();
  table().followed = 3;
  table().clear();
  EXPECT_EQ(occupied(), 0);
  EXPECT_EQ(table().followed, 3);
  EXPECT_EQ(world->floorMap->drawList.entries().size(), 0u);
}

TEST_F(FloorItems, FindRestingTakesStillItemsStrictlyInsideUpToTheCapacity) {
  Item* near = put(createItem(*world, 0), 300, 300);
  put(createItem(*world, 0), 340, 300);  // exactly r away: not inside
  Item* flying = put(createItem(*world, 0), 310, 300);
  Item* second = put(createItem(*world, 0), 300, 320);
  table().launch(*flying, nullptr, kPi / 2);
  std::vector<Item*> out(4, nullptr);
  EXPECT_EQ(table().findResting(300, 300, 40, out), 2);
  EXPECT_EQ(out[0], near);
  EXPECT_EQ(out[1], second);
  EXPECT_EQ(table().findResting(300, 300, 40, std::span<Item*>(out.data(), 1)), 1);
}

TEST_F(FloorItems, AThrowAtAnAdjacentWallEndsOnTheNextStepAndTheItemCanBeFoundThere) {
  Character& heroine = addPlayer(centre(10), centre(10));
  // The room's west wall is the tile edge at x = 64; start one step from it.
  Item* item = put(createItem(*world, 0), 64 + 20 + 10, centre(10));
  table().launch(*item, &heroine, kPi);
  EXPECT_EQ(item->thrower, &heroine);
  EXPECT_FALSE(item->isResting());
  table().updateFlying();
  ASSERT_EQ(table().items[0].get(), item);
  EXPECT_TRUE(item->isResting());
  EXPECT_EQ(item->thrower, nullptr);
  EXPECT_GE(item->x, 64 + 20 - 1e-9) << "walls have the last word";
  Item* found[1] = {};
  EXPECT_EQ(table().findResting(item->x, item->y, 40, found), 1);
  EXPECT_EQ(found[0], item);
}

TEST_F(FloorItems, AFlyingItemPassesThePlayerAndHitsOnlyTheFirstMonster) {
  Character& heroine = addPlayer(centre(5), centre(10));
  const int heroineHp = heroine.hp;
  auto first = addMonster(centre(8), centre(10), "first");
  auto second = addMonster(centre(8), centre(10), "second");
  bool deleted = false;
  std::unique_ptr<ItemSauce> stone = std::make_unique<Stone>(&deleted);
  ASSERT_TRUE(table().launchFromBag(stone, &heroine, centre(4), centre(10), 0));
  EXPECT_EQ(stone, nullptr) << "the flying item carries it";
  ASSERT_NE(table().items[0], nullptr);

  int steps = 0;
  while (table().items[0] != nullptr && steps < 20) {
    table().updateFlying();
    ++steps;
  }
  ASSERT_TRUE(deleted) << "a hit uses the item up";
  EXPECT_EQ(table().items[0], nullptr);
  EXPECT_EQ(heroine.hp, heroineHp) << "a thrown item never attacks the player";
  EXPECT_EQ(first->hp, 95);
  EXPECT_EQ(second->hp, 100) << "at most one unit is hit";
  EXPECT_EQ(heroine.exp, 1) << "the thrower gains the attack's result";
}

TEST_F(FloorItems, AMissLeavesTheItemFlyingAndAFollowedItemEndsItsWatch) {
  struct MaskRecorder : battletest::MessageHost {
    void clearUpdateMask(int bits) override { cleared |= bits; }
    int cleared = 0;
  } maskHost;
  world->host = &maskHost;
  // The base instance's attack is empty: it lands on nobody and flies on.
  // (A drink would heal the monster, so the base is made directly.)
  auto target = addMonster(centre(6), centre(10));
  Item* item = put(std::make_unique<ItemSauce>(0), centre(4), centre(10));
  table().launch(*item, nullptr, 0);
  table().followed = 0;
  for (int i = 0; i < 12; ++i) table().updateFlying();
  EXPECT_EQ(table().items[0].get(), item) << "the item flew through the monster";
  EXPECT_EQ(target->hp, 100);
  EXPECT_GT(item->x, centre(7));
  // Flying on until the east wall stops it: then it lies still and the
  // followed item's watch ends with its update-mask bit.
  for (int i = 0; i < 200 && !item->isResting(); ++i) table().updateFlying();
  EXPECT_TRUE(item->isResting());
  EXPECT_LE(item->x, 64.0 * 21 - 20 + 1e-9);
  // It came to rest in the step of all items; the followed step after it
  // sees it lying still.
  table().updateFlying();
  EXPECT_EQ(table().followed, -1);
  EXPECT_EQ(maskHost.cleared, FloorItemTable::kFlyingItemsMask);
}

}  // namespace

// The heroine's bag: wearing and taking off, the item actions of the menus,
// the pick-up scan of her idle steps, and the floor table telling her when a
// noticed item is gone. A world without a platform: nothing is drawn, and
// her sounds stay silent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Constants.h"
#include "tests/world/BattleWorldFixture.h"
#include "world/heroine/Character.h"
#include "world/heroine/CharacterBag.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/ItemList.h"

namespace {

// The entries of a bag item's menu (use or equip, throw, put down), and of a
// floor drink's or book's (use, throw, pick up).
constexpr int kUse = 0;
constexpr int kThrow = 1;
constexpr int kPutDown = 2;
constexpr int kPickUp = 2;

constexpr ItemId kBook = 2048;
constexpr ItemId kOtherShield = 2305;
constexpr ItemId kOtherSword = 4098;

// Where she stands: the middle of an open room.
constexpr double kHomeX = 640;
constexpr double kHomeY = 640;

// Writes down what the heroine asks of the scene, in order, beside the
// message lines.
class MenuHost : public battletest::MessageHost {
 public:
  // Each request to close the menu chain becomes an event, so its order against the state and aim
  // events can be checked.
  void closeMenuChain() override { events.push_back("close menu"); }
  std::vector<std::string> events;
};

// Her action states, aiming and reading belong to her own file; here they
// only say that they were asked for.
class RecordingCharacter : public Character {
 public:
  RecordingCharacter(World& home, SaveRecord& record, double startX, double startY, MenuHost& log)
      : Character(home, record, startX, startY), log_(log) {}
  // Logs the state as "state N" and returns 0 without changing her state.
  int setState(int s) override {
    log_.events.push_back("state " + std::to_string(s));
    return 0;
  }
  // The numbers are cut to int in the text, so a throw with all zeros reads "aim 0 0 0 0 item 1".
  void startAiming(int mode, double targetRadius, double distance, double maxDistance, int item) override {
    log_.events.push_back("aim " + std::to_string(mode) + " " + std::to_string(static_cast<int>(targetRadius)) +
                          " " + std::to_string(static_cast<int>(distance)) + " " +
                          std::to_string(static_cast<int>(maxDistance)) + " item " + std::to_string(item));
  }
  void startReading(int item) override { log_.events.push_back("read item " + std::to_string(item)); }

 private:
  MenuHost& log_;
};

class Bag : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<World>();
    world->host = &host;
    world->floorMap = makeInWorld<FloorMap>();
    // An open room of 20 by 20 cells, so steps and items are not stopped by walls.
    for (int ty = 1; ty <= 20; ++ty) {
      for (int tx = 1; tx <= 20; ++tx) world->floorMap->setCell(tx, ty, kRoomCell, 1);
    }
    world->floorItems = makeInWorld<FloorItemTable>(*world);
    // The heroine logs her action requests into the same host that collects the message lines.
    world->player = std::make_shared<RecordingCharacter>(*world, record, kHomeX, kHomeY, host);
    // Whatever a new heroine carries, these tests give her their own bag.
    bag().clear();
    // Clears whatever making her wrote, so each test sees only its own lines and events.
    host.lines.clear();
    host.events.clear();
  }
  // The world goes first, while the record and the host it refers to still exist.
  void TearDown() override { world.reset(); }

  Character& heroine() { return *world->player; }
  CharacterBag& bag() { return heroine().bag; }
  FloorItemTable& table() { return *world->floorItems; }

  // The bag index of a new item of `id`.
  int carry(ItemId id) {
    // addToBag answers 0 when the item went in. A new item goes at the end, so its index is the
    // size minus one.
    std::unique_ptr<ItemSauce> item = createItem(*world, id);
    EXPECT_EQ(bag().addToBag(item, false), 0) << id;
    return static_cast<int>(bag().items.size()) - 1;
  }
  void fillBag() {
    while (bag().items.size() < CharacterBag::kCapacity) carry(kPotion);
  }
  Item* lay(ItemId id, double x, double y) {
    std::unique_ptr<ItemSauce> item = createItem(*world, id);
    return table().place(item, x, y);
  }
  // The table can hold empty slots, so only the non-null ones count.
  int floorCount() const {
    int n = 0;
    for (const auto& item : world->floorItems->items) n += item != nullptr;
    return n;
  }
  // Moves her and runs the pick-up scan, as an idle step would.
  void stepTo(double x, double y) {
    heroine().x = x;
    heroine().y = y;
    bag().scanPickUp();
  }
  // The name of bag item i, read before an action moves it.
  std::string nameOf(int i) { return bag().items[static_cast<std::size_t>(i)]->name(); }

  MenuHost host;
  // Declared before the world: the heroine stores herself into it as she goes.
  SaveRecord record;
  std::unique_ptr<World> world;
};

using Lines = std::vector<std::string>;

// Putting down the worn sword first takes it off, then lays the same object at her feet and
// notices it. A noticed item is not picked up while she stays within reach. Stepping 39 px off
// keeps it, 40 px drops it from the list, and stepping back picks it up.
TEST_F(Bag, PuttingDownTheWornSwordLeavesItNoticedUntilSheStepsAwayAndBack) {
  const int i = carry(kSword);
  bag().wearWeapon(i);
  const ItemSauce* sword = bag().items[0].get();
  const std::string name = nameOf(i);

  bag().useBagItem(i, kPutDown);

  EXPECT_EQ(host.lines, (Lines{name + "をはずした", name + "を置いた"}));
  EXPECT_EQ(bag().weapon, &bag().bareHands);
  EXPECT_TRUE(bag().bareHandsEquipped);
  EXPECT_TRUE(bag().bareHands.equipped);
  EXPECT_TRUE(bag().items.empty());
  ASSERT_EQ(bag().noticedItems.size(), 1u);
  const Item* lying = bag().noticedItems[0];
  // The floor item carries the very object that was in the bag.
  EXPECT_EQ(lying->sauce.get(), sword);
  EXPECT_FALSE(static_cast<const EquipItem*>(sword)->equipped);
  EXPECT_EQ(lying->x, kHomeX);
  EXPECT_EQ(lying->y, kHomeY);
  EXPECT_TRUE(host.events.empty()) << "taking off starts no pose";

  // Walking about on the spot, and just short of out of reach.
  host.lines.clear();
  stepTo(kHomeX, kHomeY);
  stepTo(kHomeX + 39, kHomeY);
  EXPECT_TRUE(host.lines.empty());
  EXPECT_EQ(bag().noticedItems.size(), 1u);
  EXPECT_TRUE(bag().items.empty());

  // 40 px away she no longer stands on it; back on it she picks it up.
  stepTo(kHomeX + 40, kHomeY);
  EXPECT_TRUE(bag().noticedItems.empty());
  EXPECT_EQ(floorCount(), 1);
  stepTo(kHomeX, kHomeY);
  EXPECT_EQ(host.lines, (Lines{name + "を拾った"}));
  ASSERT_EQ(bag().items.size(), 1u);
  EXPECT_EQ(bag().items[0].get(), sword);
  EXPECT_FALSE(sword->onFloor);
  EXPECT_EQ(floorCount(), 0);
  EXPECT_TRUE(bag().noticedItems.empty());
}

TEST_F(Bag, PuttingOnTakesTheWornOneOffSilentlyAndAsksForTheSlotsPose) {
  struct Case {
    ItemId worn;  // kNoItem: the bare hands, or no shield
    ItemId next;
    int state;
  };
  const Case cases[] = {
      {kNoItem, kSword, kCharacterEquipWeapon},
      {kSword, kOtherSword, kCharacterEquipWeapon},
      {kNoItem, kShield, kCharacterEquipShield},
      {kShield, kOtherShield, kCharacterEquipShield},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.worn << " -> " << c.next);
    bag().clear();
    const bool weaponSlot = c.state == kCharacterEquipWeapon;
    // -1 when nothing is worn before the change.
    const int worn = c.worn == kNoItem ? -1 : carry(c.worn);
    if (weaponSlot) bag().wearWeapon(worn);
    if (!weaponSlot) bag().wearShield(worn);
    // Bare hands for an empty weapon slot but null for an empty shield slot, hence the null check
    // below.
    const EquipItem* before = weaponSlot ? bag().weapon : bag().shield;
    const int next = carry(c.next);
    host.lines.clear();
    host.events.clear();

    bag().useBagItem(next, kUse);

    EXPECT_EQ(host.lines, (Lines{nameOf(next) + "を装備した"}));
    // Only the new slot's pose is asked for; taking off the old item adds no event.
    EXPECT_EQ(host.events, (Lines{"state " + std::to_string(c.state)}));
    const EquipItem* now = weaponSlot ? bag().weapon : bag().shield;
    // The slot points at the bag's own object.
    EXPECT_EQ(now, bag().items[static_cast<std::size_t>(next)].get());
    EXPECT_TRUE(now->equipped);
    if (before != nullptr) {
      EXPECT_FALSE(before->equipped);
    }
    EXPECT_EQ(bag().equippedSlotOf(next), weaponSlot ? CharacterBag::kWeaponSlot : CharacterBag::kShieldSlot);
    EXPECT_FALSE(bag().bareHandsEquipped);
    if (weaponSlot) {
      EXPECT_FALSE(bag().bareHands.equipped);
    }
  }
}

// Both wear calls are made for either kind. After Use, neither slot holds the item: there is no
// shield, and the weapon is bare hands again.
TEST_F(Bag, TakingOffLeavesTheSlotEmptyOrBareHandedWithoutAPose) {
  for (const ItemId id : {kSword, kShield}) {
    SCOPED_TRACE(id);
    bag().clear();
    const int i = carry(id);
    bag().wearWeapon(i);
    bag().wearShield(i);
    const auto* item = static_cast<const EquipItem*>(bag().items[0].get());
    host.lines.clear();
    host.events.clear();

    bag().useBagItem(i, kUse);

    EXPECT_EQ(host.lines, (Lines{nameOf(i) + "をはずした"}));
    EXPECT_TRUE(host.events.empty());
    EXPECT_FALSE(item->equipped);
    EXPECT_EQ(bag().shield, nullptr);
    EXPECT_EQ(bag().weapon, &bag().bareHands);
    // 0 means worn in no slot.
    EXPECT_EQ(bag().equippedSlotOf(i), 0);
    EXPECT_EQ(bag().items.size(), 1u) << "taken off, still carried";
  }
}

// With the bag full, the item is noticed, not taken. From 100 px away it is out of reach. Standing
// on it twice and then moving 10 px within reach gives one message. Stepping off empties the list,
// and coming back gives the message again.
TEST_F(Bag, WithAFullBagSheNoticesAnItemOnceAndAgainAfterSteppingOff) {
  fillBag();
  const Item* potion = lay(kPotion, kHomeX + 100, kHomeY);
  const std::string found = potion->sauce->name() + "を見つけた。もぅ持てない";

  stepTo(kHomeX, kHomeY);
  EXPECT_TRUE(host.lines.empty());

  stepTo(kHomeX + 100, kHomeY);
  stepTo(kHomeX + 100, kHomeY);
  stepTo(kHomeX + 90, kHomeY);
  EXPECT_EQ(host.lines, (Lines{found}));
  EXPECT_EQ(bag().noticedItems, (std::vector<Item*>{table().items[0].get()}));
  EXPECT_EQ(bag().items.size(), CharacterBag::kCapacity);
  EXPECT_EQ(floorCount(), 1);

  stepTo(kHomeX, kHomeY);
  EXPECT_TRUE(bag().noticedItems.empty());
  stepTo(kHomeX + 100, kHomeY);
  EXPECT_EQ(host.lines, (Lines{found, found}));
}

// The reach is strictly under 40 px, so 39.9 is taken and 40 is not. An item with vx 16 is in
// flight and is neither taken nor noticed.
TEST_F(Bag, TheScanTakesWhatLiesStillStrictlyWithinTwiceHerRadius) {
  struct Case {
    double dx;
    bool flying;
    bool taken;
  };
  const Case cases[] = {
      {0, false, true}, {39.9, false, true}, {40, false, false}, {0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << (c.flying ? " flying" : ""));
    table().clear();
    bag().clear();
    Item* item = lay(kBook, kHomeX + c.dx, kHomeY);
    if (c.flying) item->vx = 16;
    host.lines.clear();

    stepTo(kHomeX, kHomeY);

    EXPECT_EQ(bag().items.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(floorCount(), c.taken ? 0 : 1);
    EXPECT_EQ(host.lines.size(), c.taken ? 1u : 0u);
    EXPECT_TRUE(bag().noticedItems.empty());
  }
}

// On a full bag addToBag answers -1, the unique_ptr still owns the sword, and the bag's last item
// is unchanged.
TEST_F(Bag, AddToAFullBagAnswersMinusOneAndLeavesTheItemWithTheCaller) {
  fillBag();
  const ItemSauce* last = bag().items.back().get();
  std::unique_ptr<ItemSauce> sword = createItem(*world, kSword);
  const ItemSauce* held = sword.get();

  EXPECT_EQ(bag().addToBag(sword, true), -1);

  EXPECT_EQ(sword.get(), held);
  EXPECT_EQ(bag().items.size(), CharacterBag::kCapacity);
  EXPECT_EQ(bag().items.back().get(), last);
}

// Throwing takes a worn weapon off first, then asks for state 4, closes the menu and starts the
// aim. Reading closes the menu and starts reading. A floor item is named by -(k + 1) for noticed
// item k, so noticed item 1 is -2.
TEST_F(Bag, ThrowingOrReadingClosesTheMenuThenHandsTheItemOn) {
  struct Case {
    ItemId id;
    bool worn;
    bool fromFloor;
    int entry;
    Lines events;
  };
  const Case cases[] = {
      {kSword, true, false, kThrow, {"state 4", "close menu", "aim 0 0 0 0 item 1"}},
      {kPotion, false, false, kThrow, {"state 4", "close menu", "aim 0 0 0 0 item 1"}},
      {kPotion, false, true, kThrow, {"state 4", "close menu", "aim 0 0 0 0 item -2"}},
      {kBook, false, false, kUse, {"close menu", "read item 1"}},
      {kBook, false, true, kUse, {"close menu", "read item -2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << (c.fromFloor ? " on the floor" : " in the bag"));
    table().clear();
    bag().clear();
    carry(kPotion);
    const int i = carry(c.id);
    if (c.worn) bag().wearWeapon(i);
    const std::string name = nameOf(i);
    if (c.fromFloor) {
      // Put down behind another noticed item: noticed item 1.
      bag().useBagItem(0, kPutDown);
      bag().useBagItem(0, kPutDown);
    }
    // Kept to show that asking for the action has not moved the item.
    const ItemSauce* item = bag().getItem(c.fromFloor ? -2 : 1);
    host.lines.clear();
    host.events.clear();

    if (c.fromFloor) bag().useFloorItem(1, c.entry);
    if (!c.fromFloor) bag().useBagItem(i, c.entry);

    EXPECT_EQ(host.events, c.events);
    if (c.worn) {
      EXPECT_EQ(host.lines, (Lines{name + "をはずした"}));
      EXPECT_EQ(bag().weapon, &bag().bareHands);
    }
    // The item stays where it is until the throw or the reading takes place.
    EXPECT_EQ(bag().getItem(c.fromFloor ? -2 : 1), item);
    // Both items put down are still on the floor and still noticed.
    EXPECT_EQ(floorCount(), c.fromFloor ? 2 : 0);
    EXPECT_EQ(bag().noticedItems.size(), c.fromFloor ? 2u : 0u);
  }
}

// The two put-downs leave the potion as noticed item 0, read as getItem(-1), and the book as 1;
// picking up entry 0 takes the potion only.
TEST_F(Bag, PickingUpFromTheMenuTakesOnlyThatNoticedItem) {
  carry(kPotion);
  carry(kBook);
  bag().useBagItem(0, kPutDown);
  bag().useBagItem(0, kPutDown);
  ASSERT_EQ(bag().noticedItems.size(), 2u);
  Item* book = bag().noticedItems[1];
  const std::string potionName = bag().getItem(-1)->name();
  host.lines.clear();

  bag().useFloorItem(0, kPickUp);

  EXPECT_EQ(host.lines, (Lines{potionName + "を拾った"}));
  ASSERT_EQ(bag().items.size(), 1u);
  EXPECT_FALSE(bag().items[0]->onFloor);
  EXPECT_EQ(bag().noticedItems, (std::vector<Item*>{book}));
  EXPECT_EQ(floorCount(), 1);
}

// A menu pick-up on a full bag only says so, and nothing moves.
TEST_F(Bag, WithAFullBagTheMenuPickUpChangesNothing) {
  fillBag();
  lay(kBook, kHomeX, kHomeY);
  stepTo(kHomeX, kHomeY);
  ASSERT_EQ(bag().noticedItems.size(), 1u);
  host.lines.clear();

  bag().useFloorItem(0, kPickUp);

  EXPECT_EQ(host.lines, (Lines{"もぅ持てない"}));
  EXPECT_EQ(bag().items.size(), CharacterBag::kCapacity);
  EXPECT_EQ(bag().noticedItems.size(), 1u);
  EXPECT_EQ(floorCount(), 1);
}

// The floor table is filled to kSlotCount first. The sword is still taken off, but the put-down
// fails with a message and the sword stays in the bag.
TEST_F(Bag, OnAFullFloorWhatSheWouldPutDownStaysInTheBag) {
  for (int n = 0; n < FloorItemTable::kSlotCount; ++n) ASSERT_NE(lay(kPotion, 200, 200), nullptr);
  const int i = carry(kSword);
  bag().wearWeapon(i);
  const std::string name = nameOf(i);

  bag().useBagItem(i, kPutDown);

  EXPECT_EQ(host.lines, (Lines{name + "をはずした", "謎の力によってアイテムが手放せない！！"}));
  ASSERT_EQ(bag().items.size(), 1u);
  ASSERT_NE(bag().items[0], nullptr);
  EXPECT_FALSE(bag().items[0]->onFloor);
  EXPECT_EQ(bag().weapon, &bag().bareHands);
  EXPECT_TRUE(bag().noticedItems.empty());
}

// Putting down index 1 twice lays the second potion and then the book, so noticed item 0 is a
// potion. Drinking it from the floor leaves the book; drinking the bag potion empties the bag and
// raises hp above 1.
TEST_F(Bag, UsingUpADrinkRemovesOnlyThatItem) {
  heroine().maxHp = 30;
  heroine().hp = 1;
  carry(kPotion);
  carry(kPotion);
  carry(kBook);
  bag().useBagItem(1, kPutDown);
  bag().useBagItem(1, kPutDown);
  Item* book = bag().noticedItems[1];

  bag().useFloorItem(0, kUse);
  EXPECT_EQ(bag().noticedItems, (std::vector<Item*>{book}));
  EXPECT_EQ(floorCount(), 1);

  bag().useBagItem(0, kUse);
  EXPECT_TRUE(bag().items.empty());
  EXPECT_GT(heroine().hp, 1);
}

// Each way the table lets go of noticed item 0 must drop it from her list and keep the book; clear
// empties both.
TEST_F(Bag, WhateverTheFloorLetsGoOfIsNoLongerNoticed) {
  struct Case {
    const char* what;
    void (*letGo)(FloorItemTable& table, Item* first);
    std::size_t left;
  };
  const Case cases[] = {
      {"take", [](FloorItemTable& t, Item* first) { t.take(first); }, 1},
      {"remove", [](FloorItemTable& t, Item* first) { t.remove(first); }, 1},
      {"launch", [](FloorItemTable& t, Item* first) { t.launch(*first, nullptr, 0); }, 1},
      {"clear", [](FloorItemTable& t, Item*) { t.clear(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table().clear();
    bag().clear();
    carry(kPotion);
    carry(kBook);
    bag().useBagItem(0, kPutDown);
    bag().useBagItem(0, kPutDown);
    Item* book = bag().noticedItems[1];

    // Called on the table alone, so her list must follow the table's change.
    c.letGo(table(), bag().noticedItems[0]);

    ASSERT_EQ(bag().noticedItems.size(), c.left);
    if (c.left == 1) {
      EXPECT_EQ(bag().noticedItems[0], book);
    }
  }
}

// removeItem(-1, false) drops noticed item 0 from her list and answers null. The potion stays on
// the floor, so two items still lie there.
TEST_F(Bag, RemovingANoticedItemWithoutDeletingItLeavesItOnTheFloor) {
  carry(kPotion);
  carry(kBook);
  bag().useBagItem(0, kPutDown);
  bag().useBagItem(0, kPutDown);
  Item* book = bag().noticedItems[1];

  EXPECT_EQ(bag().removeItem(-1, false), nullptr);

  EXPECT_EQ(bag().noticedItems, (std::vector<Item*>{book}));
  EXPECT_EQ(floorCount(), 2);
}

// Carried in the order potion, book, worn shield, other sword, worn sword. After sorting, the two
// worn items come first and the rest read other sword, book, potion.
TEST_F(Bag, SortingPutsTheWornItemsFirstAndTheyStayWorn) {
  carry(kPotion);
  carry(kBook);
  bag().wearShield(carry(kShield));
  carry(kOtherSword);
  bag().wearWeapon(carry(kSword));

  bag().sortBag();

  std::vector<ItemId> ids;
  for (const auto& item : bag().items) ids.push_back(item->id);
  // The two worn ones may come in either order.
  EXPECT_EQ(std::vector<ItemId>(ids.begin() + 2, ids.end()), (std::vector<ItemId>{kOtherSword, kBook, kPotion}));
  // weaponIndex and shieldIndex follow the worn items to their new places.
  EXPECT_LT(bag().weaponIndex(), 2);
  EXPECT_LT(bag().shieldIndex(), 2);
  EXPECT_EQ(bag().items[static_cast<std::size_t>(bag().weaponIndex())]->id, kSword);
  EXPECT_EQ(bag().items[static_cast<std::size_t>(bag().shieldIndex())]->id, kShield);
}

// With one sword worn: bag index 1 and -1 name nothing, no floor item is noticed, the sword is no
// shield and 3 is no slot. None of these calls may print, log or change what is worn.
TEST_F(Bag, AnIndexThatNamesNoItemDoesNothing) {
  carry(kSword);
  bag().wearWeapon(0);

  bag().useBagItem(1, kUse);
  bag().useBagItem(-1, kUse);
  bag().useFloorItem(0, kPickUp);
  bag().useFloorItem(-1, kPickUp);
  bag().toggleEquip(1, CharacterBag::kWeaponSlot);
  bag().toggleEquip(0, CharacterBag::kShieldSlot);
  bag().toggleEquip(0, 3);

  EXPECT_TRUE(host.lines.empty());
  EXPECT_TRUE(host.events.empty());
  EXPECT_EQ(bag().weaponIndex(), 0);
  EXPECT_EQ(bag().shield, nullptr);
}

}  // namespace

// The in-dungeon menus over a small world on the headless host: the rows and
// pages the lists build from the bag and from the items at her feet, where
// an action menu opens, the status rows, what each decision does and which
// window it opens, and the yes/no answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frame/MenuWindow.h"
#include "frame/MessageWindow.h"
#include "frame/SaveData.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "scenes/GameContext.h"
#include "scenes/StatusWindow.h"
#include "scenes/dungeon/FirstMenuWindow.h"
#include "scenes/dungeon/ItemListWindow.h"
#include "scenes/dungeon/ItemMenuWindow.h"
#include "scenes/dungeon/SelectWindow.h"
#include "scenes/dungeon/UnderItemListWindow.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tests/scenes/MenuSceneHost.h"
#include "world/IWorldHost.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/FloorItemTable.h"
#include "world/items/Item.h"
#include "world/items/ItemList.h"

namespace {

namespace fs = std::filesystem;
using Pages = std::vector<std::vector<std::string>>;

// The row that ends every page of every list the tests build, and the only row of a list with no
// items.
constexpr const char* kBack = "もどる";

// Where she stands: the middle of an open room.
constexpr double kHomeX = 640;
constexpr double kHomeY = 640;

// Each test gets a world with a 20 × 20 room, a heroine standing in it with an empty bag, and a
// message window, all reached through the global context.
class DungeonMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only graphics and sounds are copied; the windows' sounds and the status portrait are checked
    // as loaded, so they depend on these folders.
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se"});
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    // Set before any window or heroine is made, since windows built with no arguments read the bag
    // and the log from it; TearDown clears it only after releaseAll.
    gameContext = &context;
    context.messageWindow = std::make_unique<MessageWindow>();
    World& world = context.world;
    // The stub scene host stands in as the world's host, so no dungeon mode is needed for item
    // actions to run.
    world.host = &sceneHost;
    world.floorMap = makeInWorld<FloorMap>();
    for (int ty = 1; ty <= 20; ++ty) {
      // Tiles 1 to 20 on both axes become room cells, so the home point lies inside the room with
      // open floor around it.
      for (int tx = 1; tx <= 20; ++tx) world.floorMap->setCell(tx, ty, kRoomCell, 1);
    }
    // Built after the map, because placing an item at her feet needs the floor to exist.
    world.floorItems = makeInWorld<FloorItemTable>(world);
    makeHeroine();
    // Whatever a new heroine carries, the tests give her their own bag.
    bag().clear();
  }
  void TearDown() override {
    // Objects are released while the headless game still runs; the context pointer is nulled
    // before the game ends.
    context.releaseAll();
    gameContext = nullptr;
    testsupport::endHeadlessGame();
  }

  void makeHeroine() {
    // The old heroine is released before the new one is built from `record`, so two never exist at
    // once.
    context.world.player.reset();
    context.world.player = std::make_shared<Character>(context.world, record, kHomeX, kHomeY);
  }
  Character& heroine() { return *context.world.player; }
  CharacterBag& bag() { return heroine().bag; }
  MessageWindow& messages() { return *context.messageWindow; }

  // Returns the new item's bag index, taken as the last slot: on an empty bag the first call
  // answers 0, the next 1. A non-zero answer from addToBag fails the test and names the item.
  int carry(ItemId id) {
    std::unique_ptr<ItemSauce> item = createItem(context.world, id);
    EXPECT_EQ(bag().addToBag(item, false), 0) << id;
    return static_cast<int>(bag().items.size()) - 1;
  }
  // A floor item at her feet that she has noticed.
  void notice(ItemId id) {
    std::unique_ptr<ItemSauce> item = createItem(context.world, id);
    // A null answer means nothing was placed, and the noticed list would then hold a dangling
    // entry, so the test stops.
    Item* lying = context.world.floorItems->place(item, kHomeX, kHomeY);
    ASSERT_NE(lying, nullptr);
    // The under-foot list and the floor action menu read this list, not the floor table.
    bag().noticedItems.push_back(lying);
  }
  // A throwaway world is used, so asking a name adds nothing to the fixture's world.
  static std::string nameOf(ItemId id) { return createItem(World{}, id)->name(); }

  // All three pass the headless host to the shared menu helpers, so key presses land on the host's
  // next passes.
  void step(MenuWindow& window, std::initializer_list<int> keys = {}) { stepMenu(host, window, keys); }
  void settle(MenuWindow& window) { settleMenu(host, window); }
  void unwind(MenuWindow& window) { unwindMenu(host, window); }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  MenuSceneHost sceneHost;
  // Declared before the context: the heroine stores herself into it as she goes.
  SaveRecord record;
  // Declared last, so it is destroyed first, while the record the heroine writes into still
  // exists.
  GameContext context;
};

// Each row is 32 pixels on a 40-pixel base: one row gives 40, three give 40 + 2 × 32 = 104, nine
// give 40 + 8 × 32 = 296.
TEST_F(DungeonMenus, TheBagListShowsEightItemsAPageEachEndingWithBack) {
  struct Case {
    const char* name;
    std::vector<ItemId> items;
    // The -1 goes straight to wearWeapon or wearShield to mean nothing worn.
    int wornWeapon, wornShield;  // bag indexes, -1 for none
    Pages pages;
    std::vector<int> heights;
  };
  const std::string potion = nameOf(kPotion);
  const std::string sword = equippedLabel(nameOf(kSword));
  const std::string shield = equippedLabel(nameOf(kShield));
  // In the ten-item case the first page takes bag items 0 to 7 and back; the second takes items 8
  // and 9, so the shield at index 9 is its second row.
  const Case cases[] = {
      {"empty", {}, -1, -1, {{kBack}}, {40}},
      {"eight",
       {kSword, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion},
       0,
       -1,
       {{sword, potion, potion, potion, potion, potion, potion, potion, kBack}},
       {296}},
      {"ten, the shield worn on the second page",
       {kPotion, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion, kSword, kPotion, kShield},
       7,
       9,
       {{potion, potion, potion, potion, potion, potion, potion, sword, kBack}, {potion, shield, kBack}},
       {296, 104}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing bag and log each case lets infoMode and infoIndex reflect only the list built in
    // this case.
    bag().clear();
    for (ItemId id : c.items) carry(id);
    bag().wearWeapon(c.wornWeapon);
    bag().wearShield(c.wornShield);
    messages().clear();

    // The pages are built by the constructor itself; the list is never opened here.
    ItemListWindow list;
    EXPECT_EQ(list.pages, c.pages);
    for (int p = 0; p < static_cast<int>(c.heights.size()); ++p) {
      list.page = p;
      // Changing `page` alone does not resize; rebuildRows does, and only the height follows the
      // page while x, y and width stay put.
      list.rebuildRows();
      EXPECT_EQ(list.frame.x, 250);
      EXPECT_EQ(list.frame.y, 60);
      EXPECT_EQ(list.frame.w, 390);
      EXPECT_EQ(list.frame.h, c.heights[static_cast<std::size_t>(p)]) << "page " << p;
    }
    // Building a list switches the log to information view 1.
    EXPECT_EQ(messages().infoMode, 1);
    // The description of the item under the cursor, when there is one.
    EXPECT_EQ(messages().infoIndex >= 0, !c.items.empty());
  }
  // Each case's list is destroyed at the end of its loop pass, so after the loop no list is left
  // to hold the view.
  EXPECT_EQ(messages().infoMode, 0) << "the list gone, the information view goes";
}

// Bag: potion, potion, worn sword. Up from row 0 wraps to row 3 (back), Up again gives row 2; the
// Menu key sorts the worn sword to the top and the cursor keeps its row.
TEST_F(DungeonMenus, MenuSortsTheBagWithItsSoundAndKeepsTheCursor) {
  carry(kPotion);
  carry(kPotion);
  bag().wearWeapon(carry(kSword));
  ItemListWindow list;
  list.open();
  settle(list);
  step(list, {platform::key::Up});
  ASSERT_EQ(list.row, 3);
  step(list, {platform::key::Up});
  ASSERT_EQ(list.row, 2);
  // Only sounds played after this count are searched, so sounds from opening and moving the cursor
  // cannot pass the check.
  const std::size_t soundsBefore = host.soundCalls().size();

  step(list, {platform::key::C});
  EXPECT_EQ(list.pages, (Pages{{equippedLabel(nameOf(kSword)), nameOf(kPotion), nameOf(kPotion), kBack}}));
  EXPECT_EQ(list.row, 2);
  EXPECT_TRUE(list.active);
  ASSERT_TRUE(list.sortSound.loaded);
  bool sortPlayed = false;
  for (std::size_t i = soundsBefore; i < host.soundCalls().size(); ++i) {
    // Matches a played sound by comparing its handle with the sort sound's block.
    sortPlayed |= host.soundCalls()[i].handle == *list.sortSound.block;
  }
  EXPECT_TRUE(sortPlayed);
}

// An action taken from the list closes only the action menu; the list then
// rebuilds and pulls its cursor back onto what is left.
TEST_F(DungeonMenus, DrinkingTheOnlyItemOfTheSecondPageBringsTheCursorBackToTheFirst) {
  // Nine potions make eight on page one and one on page two; HP 1 makes the heal visible.
  for (int i = 0; i < 9; ++i) carry(kPotion);
  heroine().hp = 1;
  ItemListWindow list;
  list.open();
  settle(list);
  // Right turns to the second page, where the only row above back is bag item 8.
  step(list, {platform::key::Right});
  ASSERT_EQ(list.page, 1);
  step(list, {platform::key::Z});
  auto* actions = dynamic_cast<ItemMenuWindow*>(list.child.get());
  ASSERT_NE(actions, nullptr);
  EXPECT_FALSE(actions->fromFloor);
  // The action menu refers to the bag by its index across pages: page 1, row 0 is 8 × 1 + 0.
  EXPECT_EQ(actions->itemIndex, 8);
  settle(*actions);
  // The key is stepped on the list, and its open action menu takes it.
  step(list, {platform::key::Z});  // the first action: drink

  EXPECT_EQ(bag().items.size(), 8u);
  EXPECT_GT(heroine().hp, 1);
  EXPECT_EQ(messages().lines[3], nameOf(kPotion) + "を使った");
  unwind(list);
  // With eight items left everything fits one page, so the list falls back to page 0 and row 0.
  EXPECT_EQ(list.pages.size(), 1u);
  EXPECT_EQ(list.page, 0);
  EXPECT_EQ(list.row, 0);
  EXPECT_TRUE(list.active);
}

// Nine noticed items still make nine rows: eight items and back, height 40 + 8 × 32 = 296; with
// nothing noticed no item row is shown and the information view stays off.
TEST_F(DungeonMenus, TheUnderFootListShowsAtMostEightItemsAndBack) {
  struct Case {
    const char* name;
    int items;
    int rows;
    int height;
    int infoMode;
  };
  const Case cases[] = {
      {"nothing underfoot", 0, 1, 40, 0},
      {"two", 2, 3, 104, 1},
      {"nine", 9, 9, 296, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context.world.floorItems->clear();
    messages().clear();
    for (int i = 0; i < c.items; ++i) notice(kPotion);

    UnderItemListWindow list;
    ASSERT_EQ(list.pages.size(), 1u);
    // One potion row per expected item row, then back.
    std::vector<std::string> expected(static_cast<std::size_t>(c.rows - 1), nameOf(kPotion));
    expected.push_back(kBack);
    EXPECT_EQ(list.pages[0], expected);
    EXPECT_EQ(list.frame.x, 200);
    EXPECT_EQ(list.frame.y, 60);
    EXPECT_EQ(list.frame.w, 440);
    EXPECT_EQ(list.frame.h, c.height);
    EXPECT_EQ(messages().infoMode, c.infoMode);
    EXPECT_EQ(messages().state, 0) << "the log's state is left alone";
  }
}

// Potion at row 0, shield at row 1: Down picks the shield; in its action menu Down then Z takes
// the second row, pick up.
TEST_F(DungeonMenus, PickingUpTheLastItemUnderfootLeavesTheCursorOnBack) {
  notice(kPotion);
  notice(kShield);
  UnderItemListWindow list;
  list.open();
  settle(list);
  step(list, {platform::key::Down});
  step(list, {platform::key::Z});
  auto* actions = dynamic_cast<ItemMenuWindow*>(list.child.get());
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->fromFloor);
  EXPECT_EQ(actions->itemIndex, 1);
  // A shield from the floor offers throw and pick up but no use row, unlike the floor potion in
  // the next test.
  EXPECT_EQ(actions->pages[0], (std::vector<std::string>{"投げる", "拾う", kBack}));
  settle(*actions);
  step(list, {platform::key::Down});
  step(list, {platform::key::Z});

  ASSERT_EQ(bag().items.size(), 1u);
  EXPECT_EQ(bag().items[0]->id, kShield);
  EXPECT_EQ(messages().lines.back(), nameOf(kShield) + "を拾った");
  unwind(list);
  // Only the potion is left, so the cursor, still on row 1, now sits on back; the height is 40 +
  // 32 = 72.
  EXPECT_EQ(list.pages[0], (std::vector<std::string>{nameOf(kPotion), kBack}));
  EXPECT_EQ(list.row, 1);
  EXPECT_EQ(list.frame.h, 72);
}

// The window's top follows the given y until the window would pass kBottom: 60 stays 60; 7 × 32 +
// 60 = 284 and 225 both come to 224, where 224 + 136 reaches kBottom.
TEST_F(DungeonMenus, AnActionMenuListsTheItemsActionsAndEndsAboveTheMessageWindow) {
  struct Case {
    const char* name;
    bool fromFloor;
    int y;
    std::vector<std::string> rows;
    int top;
  };
  const Case cases[] = {
      {"a bag drink by the first row", false, 60, {"使う", "投げる", "置く", kBack}, 60},
      {"a bag drink by the eighth row", false, 7 * 32 + 60, {"使う", "投げる", "置く", kBack}, 224},
      {"a floor drink just fitting", true, 224, {"使う", "投げる", "拾う", kBack}, 224},
      {"a floor drink a pixel too low", true, 225, {"使う", "投げる", "拾う", kBack}, 224},
  };
  // Bag item 0 and noticed item 0 are both potions, so both action lists describe a drink.
  carry(kPotion);
  notice(kPotion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Arguments: from the floor or the bag, the item index, then the position, taken from the row
    // that opened it.
    ItemMenuWindow actions(c.fromFloor, 0, 100, c.y);
    EXPECT_EQ(actions.pages, Pages{c.rows});
    EXPECT_EQ(actions.frame.x, 100);
    EXPECT_EQ(actions.frame.y, c.top);
    EXPECT_EQ(actions.frame.w, 150);
    EXPECT_EQ(actions.frame.h, 136);
    EXPECT_LE(actions.frame.y + actions.frame.h, ItemMenuWindow::kBottom);
  }
}

// Each window handed each decision code: what opens as its child, whether
// it starts closing, and where its cursor ends.
TEST_F(DungeonMenus, DecisionCodesOpenCloseOrDoNothing) {
  // What a decision opened, read from the child's type; None also covers no child.
  enum Opens { None, Items, UnderFoot, Status, Actions };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<MenuWindow>()> make;
    int code;
    Opens opens;
    bool closes;
    int rowAfter;  // -1: not checked
  };
  const auto first = [] { return std::make_unique<FirstMenuWindow>(); };
  const auto items = [] { return std::make_unique<ItemListWindow>(); };
  const auto underFoot = [] { return std::make_unique<UnderItemListWindow>(); };
  const auto actions = [] { return std::make_unique<ItemMenuWindow>(false, 0, 100, 60); };
  const auto status = [] { return std::make_unique<StatusWindow>(); };
  const auto yesNo = [] { return std::make_unique<SelectWindow>(); };
  const Case cases[] = {
      {"menu: items", first, 0, Items, false, -1},
      {"menu: underfoot", first, 1, UnderFoot, false, -1},
      {"menu: status", first, 2, Status, false, -1},
      {"menu: back", first, 3, None, true, -1},
      {"menu: cancel", first, kMenuCancel, None, true, -1},
      {"menu: menu", first, kMenuMenuButton, None, false, -1},
      {"menu: fast", first, kMenuFast, None, false, -1},
      {"bag: an item", items, 0, Actions, false, -1},
      {"bag: back", items, 1, None, true, -1},
      {"bag: cancel", items, kMenuCancel, None, true, -1},
      {"bag: fast", items, kMenuFast, None, false, -1},
      {"underfoot: an item", underFoot, 0, Actions, false, -1},
      {"underfoot: back", underFoot, 1, None, true, -1},
      {"underfoot: cancel", underFoot, kMenuCancel, None, true, -1},
      {"underfoot: menu", underFoot, kMenuMenuButton, None, false, -1},
      {"actions: back", actions, 3, None, true, -1},
      {"actions: cancel", actions, kMenuCancel, None, true, -1},
      {"actions: menu", actions, kMenuMenuButton, None, false, -1},
      {"actions: fast", actions, kMenuFast, None, false, -1},
      {"status: decide", status, 3, None, true, -1},
      {"status: cancel", status, kMenuCancel, None, true, -1},
      {"status: menu", status, kMenuMenuButton, None, true, -1},
      {"status: fast", status, kMenuFast, None, true, -1},
      {"yes/no: yes", yesNo, 0, None, true, 0},
      {"yes/no: no", yesNo, 1, None, true, 1},
      {"yes/no: cancel is no", yesNo, kMenuCancel, None, true, 1},
      {"yes/no: menu", yesNo, kMenuMenuButton, None, false, 0},
      {"yes/no: fast", yesNo, kMenuFast, None, false, 0},
  };
  // One bag item and one noticed item give the bag and under-foot lists an item at row 0 and back
  // at row 1.
  carry(kPotion);
  notice(kPotion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MenuWindow> window = c.make();
    window->open();
    // A non-negative code moves the cursor onto that row, as a real decision would; other codes
    // leave it on row 0.
    window->row = c.code >= 0 ? c.code : 0;
    window->onDecide(0, c.code);
    MenuWindow* child = window->child.get();
    Opens opened = None;
    if (dynamic_cast<ItemListWindow*>(child) != nullptr) opened = Items;
    if (dynamic_cast<UnderItemListWindow*>(child) != nullptr) opened = UnderFoot;
    if (dynamic_cast<StatusWindow*>(child) != nullptr) opened = Status;
    if (dynamic_cast<ItemMenuWindow*>(child) != nullptr) opened = Actions;
    EXPECT_EQ(opened, c.opens);
    if (child != nullptr) {
      EXPECT_TRUE(child->active && child->opening) << "the child is opened at once";
    }
    // A window that has begun closing is one whose `opening` is cleared.
    EXPECT_EQ(!window->opening, c.closes);
    if (c.rowAfter >= 0) {
      EXPECT_EQ(window->row, c.rowAfter);
    }
    // No case reaches a row that uses, throws or picks up, so both lists keep their single item.
    EXPECT_EQ(bag().items.size(), 1u) << "no item was used";
    EXPECT_EQ(bag().noticedItems.size(), 1u);
  }
}

// Throwing from an action menu drops the whole chain at once; it unwinds
// over the next updates and the world can take over.
TEST_F(DungeonMenus, AThrowClosesTheWholeMenuChain) {
  carry(kPotion);
  // Owned by the context like the in-game menu, so the chain hangs from the context's menu window.
  context.menuWindow = ownInContext(std::make_unique<FirstMenuWindow>());
  FirstMenuWindow& menu = *context.menuWindow;
  menu.open();
  settle(menu);
  // Keys are stepped on the root menu each time: Z opens the bag list, Z opens item 0's actions,
  // Down and Z take throw.
  step(menu, {platform::key::Z});
  MenuWindow& list = *menu.child;
  settle(list);
  step(menu, {platform::key::Z});
  MenuWindow& actions = *list.child;
  settle(actions);
  step(menu, {platform::key::Down});
  step(menu, {platform::key::Z});  // throw

  EXPECT_TRUE(heroine().aim.aiming);
  // All three windows are cut off in the same step, with no closing frames left to count down.
  for (MenuWindow* w : {static_cast<MenuWindow*>(&menu), &list, &actions}) {
    EXPECT_EQ(w->openFrames, 0);
    EXPECT_FALSE(w->opening);
  }
  // Five updates are enough for the root to go inactive and release its child.
  for (int i = 0; i < 5; ++i) menu.update();
  EXPECT_FALSE(menu.active);
  EXPECT_EQ(menu.child, nullptr);
  EXPECT_EQ(messages().infoMode, 0) << "the bag list took its information view along";
}

// Values are truncated for display: ATK 4.9 shows 4, SPD 4.75 shows 4, DEF 2.5 plus the shield
// shows 3; weapon index -1 shows bare hands.
TEST_F(DungeonMenus, TheStatusWindowShowsTheHeroineAsSaved) {
  struct Case {
    const char* name;
    double atk, def, spd;
    bool withShield;
    std::vector<std::string> rows;
  };
  const std::string shield = nameOf(kShield);
  const Case cases[] = {
      {"fractions dropped, the shield's DEF added",
       4.9,
       2.5,
       4.75,
       true,
       {"アレクシア", "ATK : 4", "DEF : 3", "SPD : 4", "EXP : 123", "NEXT : 45", "装備(剣):(素手)",
        "装備(盾):" + shield}},
      {"no shield",
       7.0,
       3.0,
       4.0,
       false,
       {"アレクシア", "ATK : 7", "DEF : 3", "SPD : 4", "EXP : 123", "NEXT : 45", "装備(剣):(素手)", "装備(盾):なし"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Released before the record is rewritten, so the heroine made below reads only this case's
    // values.
    context.world.player.reset();
    record = SaveRecord{};
    record.setHasPlayer(true);
    record.maxHp = 30;
    record.hp = 30;
    // Above 70 TP the attack is ATK × TP / 90: exactly ATK here.
    record.tp = 90;
    record.level = 3;
    record.totalExp = 123;
    record.exp = 5;
    record.expToNext = 45;
    record.atk = c.atk;
    record.def = c.def;
    record.spd = c.spd;
    record.hit = 1;
    const std::vector<std::int32_t> saved =
        c.withShield ? std::vector<std::int32_t>{kShield} : std::vector<std::int32_t>{};
    // Writes the saved bag: with a shield it holds that one item, the index 0 that shieldIndex
    // names.
    ASSERT_TRUE(record.writeBag(saved));
    record.weaponIndex = -1;
    record.shieldIndex = c.withShield ? 0 : -1;
    makeHeroine();

    StatusWindow status;
    EXPECT_EQ(status.pages, Pages{c.rows});
    EXPECT_EQ(status.frame.x, 0);
    EXPECT_EQ(status.frame.y, 40);
    EXPECT_EQ(status.frame.w, 300);
    EXPECT_EQ(status.frame.h, 174);
    // The portrait comes from the copied graphics folder.
    EXPECT_TRUE(status.portrait.loaded);
  }
}

TEST_F(DungeonMenus, TheYesNoWindowAnswersByItsRowAndOpensSilently) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int row;
  };
  const Case cases[] = {
      {"yes", {platform::key::Z}, SelectWindow::kYes},
      {"no", {platform::key::Down, platform::key::Z}, SelectWindow::kNo},
      {"cancel", {platform::key::X}, SelectWindow::kNo},
      {"menu and fast do nothing, then yes", {platform::key::C, platform::key::D, platform::key::Z}, SelectWindow::kYes},
  };
  SelectWindow yesNo;
  EXPECT_EQ(yesNo.frame.x, 150);
  EXPECT_EQ(yesNo.frame.y, 150);
  EXPECT_EQ(yesNo.frame.w, 150);
  EXPECT_EQ(yesNo.frame.h, 72);
  // Opening and closing play no sound; moving the cursor does.
  EXPECT_FALSE(yesNo.openSound.loaded);
  EXPECT_FALSE(yesNo.closeSound.loaded);
  EXPECT_TRUE(yesNo.cursorSound.loaded);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same window is reopened each case; the last case ends on yes after a case ending on no,
    // so opening puts the cursor back on yes.
    yesNo.open();
    settle(yesNo);
    for (int key : c.keys) {
      // Every key but the last must find the window still open, or the answer came from an earlier
      // key.
      ASSERT_TRUE(yesNo.opening) << "closed early";
      step(yesNo, {key});
    }
    // Up to 20 more steps let the closing animation finish.
    for (int i = 0; i < 20 && yesNo.active; ++i) step(yesNo);
    EXPECT_FALSE(yesNo.active);
    EXPECT_EQ(yesNo.row, c.row);
  }
}

}  // namespace

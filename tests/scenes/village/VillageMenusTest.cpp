// The village's menus and the barn over a small world on the headless host:
// which dungeons are offered, the fourth dungeon's start floor, what a
// choice stores and hands to the village mode, the tutorials played once,
// and the items moved between the bag and the barn's area of the save
// record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/FontCache.h"
#include "frame/MenuWindow.h"
#include "frame/MessageWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/StatusWindow.h"
#include "scenes/village/VillageBarnItemMenuWindow.h"
#include "scenes/village/VillageBarnMenuWindow.h"
#include "scenes/village/VillageDungeonMenuWindow.h"
#include "scenes/village/VillageFirstMenuWindow.h"
#include "support/Constants.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tests/scenes/MenuSceneHost.h"
#include "world/IWorldHost.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/EquipItem.h"
#include "world/items/ItemList.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::string>;
using Ids = std::vector<std::int32_t>;

constexpr ItemId kPotion2 = 1;
constexpr ItemId kSword2 = 4098;

class VillageMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::copyGameAssets(folder.path(), {"Gfx", "Se"});
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    gameContext = &context;
    context.messageWindow = std::make_unique<MessageWindow>();
    World& world = context.world;
    world.host = &sceneHost;
    world.floorMap = makeInWorld<FloorMap>();
    record.maxStartFloor = 1;
    context.world.player = std::make_shared<Character>(context.world, record);
    // Whatever a new heroine carries, the tests give her their own bag.
    bag().clear();
  }
  void TearDown() override {
    context.releaseAll();
    gameContext = nullptr;
    testsupport::endHeadlessGame();
  }

  CharacterBag& bag() { return context.world.player->bag; }
  MessageWindow& messages() { return *context.messageWindow; }

  void carry(std::initializer_list<ItemId> ids) {
    for (ItemId id : ids) {
      std::unique_ptr<ItemSauce> item = createItem(context.world, id);
      ASSERT_EQ(bag().addToBag(item, false), 0) << id;
    }
  }
  Ids bagIds() {
    Ids ids;
    for (const auto& item : bag().items) ids.push_back(item->id);
    return ids;
  }
  static Ids barnIds(const ItemList& barn) {
    Ids ids;
    for (const auto& item : barn) ids.push_back(item->id);
    return ids;
  }
  // A barn already kept in the record.
  void storeInBarn(const Ids& ids) {
    ASSERT_TRUE(record.writeBarn(ids));
    record.setHasBarn(true);
  }
  static std::string nameOf(ItemId id) { return createItem(World{}, id)->name(); }

  void step(MenuWindow& window, std::initializer_list<int> keys = {}) { stepMenu(host, window, keys); }
  void settle(MenuWindow& window) { settleMenu(host, window); }
  void unwind(MenuWindow& window) { unwindMenu(host, window); }
  int timesPlayed(const DX_Se& sound, std::size_t since) const {
    if (!sound.loaded) return -1;
    int n = 0;
    for (std::size_t i = since; i < host.soundCalls().size(); ++i) {
      const auto& call = host.soundCalls()[i];
      n += call.kind == platform::HeadlessHost::SoundCall::Kind::Start && call.handle == *sound.block ? 1 : 0;
    }
    return n;
  }

  // Opens the barn's item list for `row`, marks the items of `marked` (list
  // indexes) and ends the choice; the barn moves them once the list has gone.
  void chooseInBarn(VillageBarnMenuWindow& barn, int row, const std::vector<int>& marked) {
    barn.onDecide(0, row);
    auto* list = dynamic_cast<VillageBarnItemMenuWindow*>(barn.child.get());
    ASSERT_NE(list, nullptr);
    for (int n : marked) list->onDecide(n / VillageBarnItemMenuWindow::kItemsPerPage, n % 8);
    const int lastPage = static_cast<int>(list->pages.size()) - 1;
    list->onDecide(lastPage, static_cast<int>(list->pages.back().size()) - 1);
    unwind(barn);
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  MenuSceneHost sceneHost;
  // Declared before the context: the heroine stores herself into it as she goes.
  SaveRecord record;
  GameContext context;
};

TEST_F(VillageMenus, TheDungeonMenuOffersOneDungeonMoreForEachCleared) {
  struct Case {
    const char* name;
    std::vector<int> cleared;
    Rows rows;
  };
  const Case cases[] = {
      {"none cleared", {}, {"森の小道", "戻る"}},
      {"the first", {1}, {"森の小道", "祠", "戻る"}},
      {"the first two", {1, 2}, {"森の小道", "祠", "北の洞窟", "戻る"}},
      {"all three", {1, 2, 3}, {"森の小道", "祠", "北の洞窟", "大迷宮", "戻る"}},
      // The latest clear counts, whatever the earlier flags say.
      {"only the third", {3}, {"森の小道", "祠", "北の洞窟", "大迷宮", "戻る"}},
      {"only the second", {2}, {"森の小道", "祠", "北の洞窟", "戻る"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int d = 1; d <= 3; ++d) record.setDungeonCleared(d, false);
    for (int d : c.cleared) record.setDungeonCleared(d, true);
    VillageDungeonMenuWindow menu(record);
    ASSERT_EQ(menu.pages, std::vector<Rows>{c.rows});
    EXPECT_EQ(menu.frame.x, 100);
    EXPECT_EQ(menu.frame.y, 60);
    EXPECT_EQ(menu.frame.h, static_cast<int>(c.rows.size()) * 32 + 8);
    int widest = 0;
    FontCache::select(24);
    for (const std::string& text : c.rows) {
      widest = std::max(widest, GetTextWidthWithFont(text.c_str(), static_cast<int>(text.size()),
                                                     FontCache::currentFont()));
    }
    EXPECT_EQ(menu.frame.w, widest + 20 + 100) << "room for the floor number";
  }
}

TEST_F(VillageMenus, TheFourthDungeonsStartFloorCyclesWithLeftAndRight) {
  struct Case {
    const char* name;
    int deepest;
    int cursorDowns;  // from row 0
    std::vector<int> keys;
    int startFloor;
    std::string row3;
    int cursorSounds;  // for the floor keys
  };
  using namespace platform::key;
  const Case cases[] = {
      {"left from the deepest", 5, 3, {Left}, 4, "大迷宮4F", 1},
      {"right from the deepest wraps to 1", 5, 3, {Right}, 1, "大迷宮1F", 1},
      {"left from 1 wraps to the deepest", 5, 3, {Right, Left}, 5, "大迷宮5F", 2},
      {"down the whole way", 5, 3, {Left, Left, Left, Left, Left}, 5, "大迷宮5F", 5},
      {"one floor only: nothing changes", 1, 3, {Left, Right}, 1, "大迷宮", 0},
      {"the cursor on another row", 5, 2, {Left, Right, Right}, 5, "大迷宮", 0},
  };
  for (int d = 1; d <= 3; ++d) record.setDungeonCleared(d, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record.maxStartFloor = c.deepest;
    VillageDungeonMenuWindow menu(record);
    EXPECT_EQ(menu.startFloor, c.deepest);
    menu.open();
    settle(menu);
    for (int i = 0; i < c.cursorDowns; ++i) step(menu, {Down});
    const std::size_t soundsBefore = host.soundCalls().size();
    for (int key : c.keys) step(menu, {key});
    EXPECT_EQ(menu.startFloor, c.startFloor);
    EXPECT_EQ(menu.pages[0][3], c.row3);
    EXPECT_EQ(menu.pages.size(), 1u);
    EXPECT_EQ(timesPlayed(menu.cursorSound, soundsBefore), c.cursorSounds);
  }
}

// A choice stores where the run starts and leaves the village a departure:
// the dungeon, with its introduction while that has not been seen.
TEST_F(VillageMenus, ChoosingADungeonStoresWhereTheRunStartsAndWhatPlaysFirst) {
  struct Case {
    const char* name;
    int row;
    std::optional<int> startFloor;  // set on the window before the choice
    std::optional<SaveRecord::Event> seen;
    int floor;
    std::optional<AssetId> introduction;
  };
  using Event = SaveRecord::Event;
  const Case cases[] = {
      {"the first dungeon", 0, {}, {}, 1, AssetId::Dungeon1EntranceText},
      {"the first dungeon, its introduction seen", 0, {}, Event::Dungeon1FirstFloor, 1, std::nullopt},
      {"the second", 1, {}, {}, 1, AssetId::Dungeon2EntranceText},
      {"the third, its introduction seen", 2, {}, Event::Dungeon3FirstFloor, 1, std::nullopt},
      {"the fourth, the floor untouched", 3, {}, {}, 5, AssetId::Dungeon4EntranceText},
      {"the fourth from floor 3", 3, 3, {}, 3, AssetId::Dungeon4EntranceText},
  };
  for (int d = 1; d <= 3; ++d) record.setDungeonCleared(d, true);
  record.maxStartFloor = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Event e : {Event::Dungeon1FirstFloor, Event::Dungeon2FirstFloor, Event::Dungeon3FirstFloor}) {
      record.setEventSeen(e, false);
    }
    if (c.seen) record.setEventSeen(*c.seen, true);
    record.location = 0;
    // Left over from a run of the fourth dungeon.
    record.floor = 7;

    VillageFirstMenuWindow village(record);
    village.onDecide(0, VillageFirstMenuWindow::kDungeon);
    auto* dungeons = dynamic_cast<VillageDungeonMenuWindow*>(village.child.get());
    ASSERT_NE(dungeons, nullptr);
    EXPECT_EQ(village.takeDeparture(), std::nullopt) << "nothing chosen yet";
    if (c.startFloor) dungeons->startFloor = *c.startFloor;
    dungeons->onDecide(0, c.row);

    EXPECT_EQ(record.location, c.row + 1);
    EXPECT_EQ(record.floor, c.floor);
    EXPECT_TRUE(dungeons->opening) << "the window stays open";
    const std::optional<VillageDungeonMenuWindow::Departure> departure = village.takeDeparture();
    ASSERT_TRUE(departure.has_value());
    EXPECT_EQ(departure->dungeon, c.row + 1);
    EXPECT_EQ(departure->introduction, c.introduction);
    EXPECT_EQ(village.takeDeparture(), std::nullopt) << "taken once";
  }
}

// Each window handed each decision code: what opens as its child, and
// whether it starts closing.
TEST_F(VillageMenus, DecisionCodesOpenCloseOrDoNothing) {
  enum Opens { None, Dungeons, Barn, Status, BagList, BarnList };
  struct Case {
    const char* name;
    std::function<std::unique_ptr<MenuWindow>()> make;
    int code;
    Opens opens;
    bool closes;
    int operation;  // of the barn; -1: not checked
  };
  const auto first = [this] { return std::make_unique<VillageFirstMenuWindow>(record); };
  const auto dungeons = [this] { return std::make_unique<VillageDungeonMenuWindow>(record); };
  const auto barn = [this] { return std::make_unique<VillageBarnMenuWindow>(record); };
  const Case cases[] = {
      {"village: dungeons", first, 0, Dungeons, false, -1},
      {"village: barn", first, 1, Barn, false, -1},
      {"village: status", first, 2, Status, false, -1},
      {"village: cancel", first, kMenuCancel, None, false, -1},
      {"village: menu", first, kMenuMenuButton, None, false, -1},
      {"village: fast", first, kMenuFast, None, false, -1},
      {"dungeons: back", dungeons, 1, None, true, -1},
      {"dungeons: cancel", dungeons, kMenuCancel, None, true, -1},
      {"dungeons: menu", dungeons, kMenuMenuButton, None, false, -1},
      {"dungeons: fast", dungeons, kMenuFast, None, false, -1},
      {"barn: deposit", barn, 0, BagList, false, VillageBarnMenuWindow::kDeposit},
      {"barn: withdraw", barn, 1, BarnList, false, VillageBarnMenuWindow::kWithdraw},
      {"barn: discard", barn, 2, BarnList, false, VillageBarnMenuWindow::kDiscard},
      {"barn: back", barn, 3, None, true, -1},
      {"barn: cancel", barn, kMenuCancel, None, true, -1},
      {"barn: menu", barn, kMenuMenuButton, None, false, -1},
      {"barn: fast", barn, kMenuFast, None, false, -1},
  };
  carry({kPotion});
  storeInBarn({kSword, kShield});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MenuWindow> window = c.make();
    window->open();
    window->onDecide(0, c.code);
    MenuWindow* child = window->child.get();
    Opens opened = None;
    if (dynamic_cast<VillageDungeonMenuWindow*>(child) != nullptr) opened = Dungeons;
    if (dynamic_cast<VillageBarnMenuWindow*>(child) != nullptr) opened = Barn;
    if (dynamic_cast<StatusWindow*>(child) != nullptr) opened = Status;
    if (auto* list = dynamic_cast<VillageBarnItemMenuWindow*>(child)) {
      opened = &list->items == &bag().items ? BagList : BarnList;
      EXPECT_EQ(&list->selection, &dynamic_cast<VillageBarnMenuWindow&>(*window).selection);
    }
    EXPECT_EQ(opened, c.opens);
    if (child != nullptr) {
      EXPECT_TRUE(child->active && child->opening) << "the child is opened at once";
    }
    EXPECT_EQ(!window->opening, c.closes);
    if (c.operation >= 0) {
      EXPECT_EQ(dynamic_cast<VillageBarnMenuWindow&>(*window).operation, c.operation);
    }
    EXPECT_EQ(record.location, 0) << "no dungeon chosen";
  }
}

// A tutorial falls due in the ninth update after its menu opened, the first
// to begin with the menu open; its flag is set then, so it never comes
// again. The village mode takes it from the village menu, its own or its
// open child's.
TEST_F(VillageMenus, EachTutorialIsDueOnceWhenItsMenuHasOpened) {
  struct Case {
    const char* name;
    int row;  // of the village menu; -1 for the village menu itself
    SaveRecord::Tutorial flag;
    AssetId text;
  };
  using Tutorial = SaveRecord::Tutorial;
  const Case cases[] = {
      {"the village menu", -1, Tutorial::VillageMenu, AssetId::VillageMenuText},
      {"the dungeon menu", VillageFirstMenuWindow::kDungeon, Tutorial::DungeonMenu, AssetId::VillageDungeonText},
      {"the barn", VillageFirstMenuWindow::kBarn, Tutorial::Barn, AssetId::VillageBarnText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Tutorial t : {Tutorial::VillageMenu, Tutorial::DungeonMenu, Tutorial::Barn}) record.setTutorialSeen(t, true);
    record.setTutorialSeen(c.flag, false);
    for (int visit = 0; visit < 2; ++visit) {
      SCOPED_TRACE(visit == 0 ? "first visit" : "second visit");
      VillageFirstMenuWindow village(record);
      village.open();
      MenuWindow* menu = &village;
      if (c.row >= 0) {
        village.onDecide(0, c.row);
        menu = village.child.get();
      }
      for (int i = 0; i < MenuWindow::kAnimationSteps; ++i) {
        village.update();
        EXPECT_EQ(village.takeDueTutorial(), std::nullopt) << "update " << i + 1;
      }
      EXPECT_EQ(menu->openFrames, MenuWindow::kAnimationSteps);
      village.update();
      EXPECT_TRUE(record.tutorialSeen(c.flag));
      EXPECT_EQ(village.takeDueTutorial(), visit == 0 ? std::optional<AssetId>(c.text) : std::nullopt);
      for (int i = 0; i < 3; ++i) {
        village.update();
        EXPECT_EQ(village.takeDueTutorial(), std::nullopt);
      }
    }
  }
}

// Deposits and withdrawals reach the record's barn area when the barn menu
// closes, and the record read back from its bytes gives the same barn.
TEST_F(VillageMenus, BarnDepositsAndWithdrawalsSurviveASaveAndAReload) {
  // Ids left in the area of a record that never had a barn are not a barn.
  record.barn[0] = kSword;
  record.barn[1] = SaveRecord::kListEnd;
  carry({kSword, kPotion, kShield, kPotion2});
  bag().wearWeapon(0);
  bag().wearShield(2);
  EquipItem* sword = bag().weapon;

  {
    VillageBarnMenuWindow barn(record);
    EXPECT_TRUE(barn.barn.empty());
    EXPECT_TRUE(record.hasBarn());
    chooseInBarn(barn, VillageBarnMenuWindow::kDepositRow, {0, 1, 2});
    // Taken in descending bag order; the worn ones taken off first.
    EXPECT_EQ(barnIds(barn.barn), (Ids{kShield, kPotion, kSword}));
    EXPECT_EQ(bagIds(), Ids{kPotion2});
    EXPECT_TRUE(bag().bareHandsEquipped);
    EXPECT_EQ(bag().weapon, &bag().bareHands);
    EXPECT_EQ(bag().shield, nullptr);
    EXPECT_FALSE(sword->equipped);
    EXPECT_EQ(messages().lines[3], nameOf(kShield) + "をはずした");
    EXPECT_EQ(messages().lines[4], nameOf(kSword) + "をはずした");
  }
  EXPECT_EQ(record.readBarn(), (Ids{kShield, kPotion, kSword}));

  const auto reload = [this] {
    std::vector<std::uint8_t> bytes(SaveRecord::kSize);
    record.toBytes(std::span<std::uint8_t, SaveRecord::kSize>(bytes));
    SaveRecord reloaded;
    reloaded.fromBytes(std::span<const std::uint8_t, SaveRecord::kSize>(bytes));
    record = reloaded;
  };
  reload();
  {
    VillageBarnMenuWindow barn(record);
    ASSERT_EQ(barnIds(barn.barn), (Ids{kShield, kPotion, kSword}));
    chooseInBarn(barn, VillageBarnMenuWindow::kWithdrawRow, {0, 2});
    EXPECT_EQ(bagIds(), (Ids{kPotion2, kSword, kShield}));
    EXPECT_EQ(barnIds(barn.barn), Ids{kPotion});
  }
  reload();
  EXPECT_EQ(record.readBarn(), Ids{kPotion});
  {
    VillageBarnMenuWindow barn(record);
    chooseInBarn(barn, VillageBarnMenuWindow::kDiscardRow, {0});
    EXPECT_TRUE(barn.barn.empty());
    EXPECT_EQ(bagIds(), (Ids{kPotion2, kSword, kShield}));
  }
  reload();
  EXPECT_TRUE(record.hasBarn());
  EXPECT_EQ(record.barn[0], SaveRecord::kListEnd);
}

// The barn's area holds 4,095 items: a deposit beyond that would not be
// saved, so it is refused with the error sound and the item stays in the
// bag, with every chosen item still to come.
TEST_F(VillageMenus, AFullBarnRefusesDepositsWithTheErrorSound) {
  struct Case {
    const char* name;
    std::size_t stored;
    Ids bagAfter;
    int errors;
  };
  const Case cases[] = {
      {"room for all three", kBarnCapacity - 3, {}, 0},
      {"room for one", kBarnCapacity - 1, {kPotion, kPotion2}, 1},
      {"full", kBarnCapacity, {kPotion, kPotion2, kSword}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bag().clear();
    carry({kPotion, kPotion2, kSword});
    storeInBarn(Ids(c.stored, kShield));
    {
      VillageBarnMenuWindow barn(record);
      ASSERT_EQ(barn.barn.size(), c.stored);
      const std::size_t soundsBefore = host.soundCalls().size();
      chooseInBarn(barn, VillageBarnMenuWindow::kDepositRow, {0, 1, 2});
      EXPECT_EQ(bagIds(), c.bagAfter);
      EXPECT_EQ(timesPlayed(barn.errorSound, soundsBefore), c.errors);
      EXPECT_LE(barn.barn.size(), kBarnCapacity);
    }
    const Ids saved = record.readBarn();
    EXPECT_EQ(saved.size() + c.bagAfter.size(), c.stored + 3) << "no item lost";
  }
}

// A withdrawal stops at the first item the bag has no room for: the items
// from the highest barn index down are moved, the rest stay, and the pick-up
// sound plays once.
TEST_F(VillageMenus, AWithdrawalIntoAFullBagStopsAtTheFirstItemThatDoesNotFit) {
  struct Case {
    const char* name;
    std::size_t carried;
    Ids barnAfter;
    Ids moved;
    int pickUpSounds;
  };
  const Ids stored{kPotion, kPotion2, kShield, kSword, kSword2};
  const Case cases[] = {
      {"room for all", 27, {}, {kSword2, kSword, kShield, kPotion2, kPotion}, 1},
      {"room for two", 30, {kPotion, kPotion2, kShield}, {kSword2, kSword}, 1},
      {"full", 32, stored, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bag().clear();
    for (std::size_t i = 0; i < c.carried; ++i) carry({kPotion});
    storeInBarn(stored);
    VillageBarnMenuWindow barn(record);
    const std::size_t soundsBefore = host.soundCalls().size();
    chooseInBarn(barn, VillageBarnMenuWindow::kWithdrawRow, {0, 1, 2, 3, 4});
    EXPECT_EQ(barnIds(barn.barn), c.barnAfter);
    const Ids ids = bagIds();
    EXPECT_EQ(Ids(ids.begin() + static_cast<std::ptrdiff_t>(c.carried), ids.end()), c.moved);
    EXPECT_EQ(timesPlayed(bag().pickUpSound, soundsBefore), c.pickUpSounds);
  }
}

TEST_F(VillageMenus, TheItemListMarksItemsAndCancelMovesNothing) {
  carry({kPotion, kShield});
  storeInBarn({kSword});
  VillageBarnMenuWindow barn(record);
  barn.onDecide(0, VillageBarnMenuWindow::kDepositRow);
  auto& list = dynamic_cast<VillageBarnItemMenuWindow&>(*barn.child);
  EXPECT_EQ(list.pages, (std::vector<Rows>{{nameOf(kPotion), nameOf(kShield), "[選択終了]"}}));
  EXPECT_EQ(list.frame.x, 250);
  EXPECT_EQ(list.frame.y, 60);
  EXPECT_EQ(list.frame.w, 390);
  EXPECT_EQ(list.frame.h, 3 * 32 + 8);
  EXPECT_EQ(messages().infoMode, 1);
  EXPECT_GE(messages().infoIndex, 0) << "the first item's description";

  const std::size_t soundsBefore = host.soundCalls().size();
  list.onDecide(0, 1);
  list.onDecide(0, 0);
  list.onDecide(0, 0);
  EXPECT_EQ(barn.selection, (std::vector<bool>{false, true}));
  EXPECT_EQ(timesPlayed(list.selectSound, soundsBefore), 3);

  list.onDecide(0, kMenuCancel);
  EXPECT_EQ(barn.selection, (std::vector<bool>{false, false}));
  unwind(barn);
  EXPECT_EQ(bagIds(), (Ids{kPotion, kShield}));
  EXPECT_EQ(barnIds(barn.barn), Ids{kSword});
  EXPECT_EQ(messages().infoMode, 0) << "the list gone, the information view goes";
}

// Menu sorts the list shown, for a deposit the bag itself, and drops the
// marks; the pages follow, nine and more items over two pages.
TEST_F(VillageMenus, MenuSortsTheListShownAndClearsTheMarks) {
  carry({kPotion, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion2, kShield, kSword});
  bag().wearShield(8);
  VillageBarnMenuWindow barn(record);
  barn.onDecide(0, VillageBarnMenuWindow::kDepositRow);
  auto& list = dynamic_cast<VillageBarnItemMenuWindow&>(*barn.child);
  ASSERT_EQ(list.pages.size(), 2u);
  EXPECT_EQ(list.pages[0].size(), 9u);
  EXPECT_EQ(list.pages[0].back(), "[選択終了]");
  EXPECT_EQ(list.pages[1], (Rows{nameOf(kShield), nameOf(kSword), "[選択終了]"}));
  list.onDecide(1, 1);
  EXPECT_TRUE(barn.selection[9]);

  const std::size_t soundsBefore = host.soundCalls().size();
  list.onDecide(1, kMenuMenuButton);
  // The worn shield first, then by descending id.
  EXPECT_EQ(bagIds(), (Ids{kShield, kSword, kPotion2, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion, kPotion}));
  EXPECT_EQ(list.pages[0][0], nameOf(kShield)) << "no mark of the worn item";
  EXPECT_EQ(barn.selection, std::vector<bool>(10, false));
  EXPECT_EQ(timesPlayed(list.sortSound, soundsBefore), 1);
  EXPECT_TRUE(list.opening);
}

TEST_F(VillageMenus, TheBarnListDrawsTheItemsWithTheChosenOnesInRed) {
  ScreenContext& screen = sharedScreenContext();
  storeInBarn({kSword, kShield, kPotion, kPotion2});
  VillageBarnMenuWindow barn(record);
  barn.open();
  settle(barn);
  step(barn, {platform::key::Down});
  step(barn, {platform::key::Z});  // "受け取る"
  auto& list = dynamic_cast<VillageBarnItemMenuWindow&>(*barn.child);
  while (list.openFrames < MenuWindow::kAnimationSteps) step(barn);
  step(barn, {platform::key::Z});
  step(barn, {platform::key::Down});
  step(barn, {platform::key::Down});
  step(barn, {platform::key::Z});
  EXPECT_EQ(barn.selection, (std::vector<bool>{true, false, true, false}));

  ClearScreen();
  messages().draw(screen);
  barn.draw(screen);
  FlipScreen();
  ASSERT_TRUE(host.saveLastFrame("/tmp/barn.png"));
  // Right of the names, inside the rows: red where marked, dark where not.
  const int x = list.frame.x + list.frame.w - 20;
  const auto at = [&](int rowIndex) {
    const int y = list.frame.y + 16 + 32 * rowIndex;
    return host.lastFrame()[static_cast<std::size_t>(y * 640 + x)];
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::uint32_t pixel = at(i);
    const bool reddish = static_cast<int>(pixel >> 16 & 0xFF) > static_cast<int>(pixel >> 8 & 0xFF) + 40;
    EXPECT_EQ(reddish, barn.selection[static_cast<std::size_t>(i)]);
  }
}

}  // namespace

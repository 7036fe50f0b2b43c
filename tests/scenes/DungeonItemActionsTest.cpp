// The item actions that hand over to the heroine's own states, taken from
// the in-dungeon menu in play: reading a spell book dims the picture, aims a
// target and casts the spell there, then brightens again; throwing the worn
// sword takes it off and sends it flying along the aim.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "frame/InputBase.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/KeyCodes.h"
#include "platform/Random.h"
#include "scenes/FirstMenuWindow.h"
#include "scenes/GameContext.h"
#include "scenes/ModeDungeonStandIn.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "world/BombA_Attack.h"
#include "world/Book.h"
#include "world/Character.h"
#include "world/EffectPool.h"
#include "world/FloorItemTable.h"
#include "world/ItemList.h"
#include "world/MonsterList.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;

class DungeonItemActions : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(testsupport::gameFolder() / "Gfx", folder.path() / "Gfx", fs::copy_options::recursive);
    ASSERT_TRUE(testsupport::startHeadlessGame(host));
    platform::seedRandom(11);
    context.world.camera = &screen().camera;
    context.screen = &screen();
    gameContext = &context;
    SaveData::instance().record = SaveRecord{};
    SaveData::instance().record.location = 2;
    SaveData::instance().record.floor = 3;
    mode = std::make_unique<ModeDungeonStandIn>(screen());
    mode->enter();
    // Nothing to interrupt her.
    context.world.monsters->clear();
  }
  void TearDown() override {
    mode.reset();
    context.releaseAll();
    gameContext = nullptr;
    SaveData::instance().record = SaveRecord{};
    testsupport::endHeadlessGame();
  }

  static ScreenContext& screen() { return sharedScreenContext(); }
  Character& heroine() { return *context.world.player; }

  void step() {
    testsupport::mainLoopPass();
    mode->update();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // A fresh press of `key`, then a few passes for the windows to settle.
  void press(int key) {
    step();
    host.holdKey(key, host.passes() + 1, host.passes() + 1);
    step();
    steps(8);
  }
  // Menu, the bag list, bag item `index`, its action `entry`.
  void chooseFromBag(int index, int entry) {
    press(platform::key::C);
    press(platform::key::Z);
    for (int i = 0; i < index; ++i) press(platform::key::Down);
    press(platform::key::Z);
    for (int i = 0; i < entry; ++i) press(platform::key::Down);
    press(platform::key::Z);
  }

  testsupport::TempFolder folder;
  platform::HeadlessHost host;
  GameContext context;
  std::unique_ptr<ModeDungeonStandIn> mode;
};

TEST_F(DungeonItemActions, ReadingABookFromTheMenuAimsCastsAndBrightensAgain) {
  std::unique_ptr<ItemSauce> book = createItem(context.world, Book::kFireBook);
  ASSERT_EQ(heroine().bag.addToBag(book, false), 0);
  chooseFromBag(2, 0);  // the book, "読む"
  EXPECT_EQ(heroine().state, kCharacterCast);
  EXPECT_FALSE(context.menuWindow->active) << "reading closes the menu";

  steps(heroine().castTime + 4);
  ASSERT_TRUE(heroine().aim.aiming) << "the reading ends in the aim";
  EXPECT_EQ(heroine().aim.mode, CharacterAim::kTargetPoint);
  EXPECT_LT(screen().baseBright & 0xFF, 255u) << "dimmed while she aims";

  press(platform::key::Z);
  EXPECT_FALSE(heroine().aim.aiming);
  int explosions = 0;
  for (const auto& effect : context.world.effects->unitEffects) {
    explosions += dynamic_cast<const BombA_Attack*>(effect.get()) != nullptr;
  }
  EXPECT_EQ(explosions, 1) << "the spell goes off at the target";
  steps(20);
  EXPECT_EQ(heroine().state, kCharacterIdle);
  EXPECT_EQ(screen().baseBright & 0xFF, 255u);
  EXPECT_EQ(heroine().bag.items.size(), 3u) << "reading does not use the book up";
}

TEST_F(DungeonItemActions, ThrowingTheWornSwordFromTheMenuTakesItOffAndSendsItFlying) {
  CharacterBag& bag = heroine().bag;
  ASSERT_EQ(bag.weaponIndex(), 0);
  chooseFromBag(0, 1);  // the sword, "投げる"
  EXPECT_TRUE(bag.bareHandsEquipped) << "taken off first";
  ASSERT_TRUE(heroine().aim.aiming);
  EXPECT_EQ(heroine().aim.mode, CharacterAim::kDirection);

  press(platform::key::Z);
  steps(20);
  EXPECT_EQ(bag.items.size(), 1u) << "the sword left the bag";
  int lying = 0;
  for (const auto& item : context.world.floorItems->items) lying += item != nullptr && item->sauce->id == 4097;
  EXPECT_EQ(lying, 1) << "the sword is on the floor";
  steps(40);
  EXPECT_EQ(heroine().state, kCharacterIdle);
}

}  // namespace

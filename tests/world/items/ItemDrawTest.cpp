// A floor item's picture: loaded the first time the item is drawn, drawn
// opaque whatever blend mode came before, and absent for a category that has
// none. The platform runs on the headless host with a stand-in picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "support/Constants.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/items/Item.h"
#include "world/items/ItemList.h"
#include "world/items/ItemSauce.h"

namespace {

class ItemDraw : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    writeGreyPicture(AssetId::PotItem, 16, 24);
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(1000, 600);
    world.floorMap = makeInWorld<FloorMap>();
  }
  void TearDown() override {
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  // The brightest pixel that differs from the background; 0 when nothing was
  // drawn. The blend mode left before the draw is additive.
  std::uint32_t drawAlone(Item& item) {
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    DrawRectangleShape(0, 0, 640, 480, static_cast<int>(kBackground), 1);
    SetBlendMode(platform::BlendMode::Add, 255);
    item.draw(screen);
    SetBlendMode(platform::BlendMode::None, 255);
    FlipScreen();
    std::uint32_t brightest = 0;
    for (std::uint32_t p : host_.lastFrame()) {
      if ((p & 0xFFFFFFu) != kBackground) brightest = std::max(brightest, p & 0xFFFFFFu);
    }
    return brightest;
  }

  ScreenContext screen;
  World world{&screen.camera};
};

TEST_F(ItemDraw, ThePictureIsLoadedOnFirstDrawAndDrawnOpaque) {
  Item potion(world, std::make_unique<ItemSauce>(0), 1000, 800);
  ASSERT_NE(potion.sprite, nullptr);
  EXPECT_FALSE(static_cast<DX_Texture*>(potion.sprite)->loaded) << "a world never shown needs no pictures";
  const std::uint32_t brightest = drawAlone(potion);
  EXPECT_TRUE(static_cast<DX_Texture*>(potion.sprite)->loaded);
  EXPECT_GT(brightest, 0u) << "the potion was drawn";
  EXPECT_LE(brightest, 0x808080u) << "not added to the background";

  Item nameless(world, std::make_unique<ItemSauce>(6 * 256), 1000, 800);
  EXPECT_EQ(drawAlone(nameless), 0u) << "a category without a picture is not drawn";
  EXPECT_FALSE(static_cast<DX_Texture*>(nameless.sprite)->loaded);
}

// The icon a menu shows: loaded by the menu's first ask, never by making or
// listing the item, and never while the item lies on the floor.
TEST_F(ItemDraw, EachKindsMenuIconLoadsWhenAMenuFirstAsksForIt) {
  for (AssetId icon : {AssetId::PotIcon, AssetId::BookIcon, AssetId::SwordIcon, AssetId::ShieldIcon}) {
    writeGreyPicture(icon, 24, 24);
  }
  struct Case {
    ItemId id;
    AssetId icon;
  };
  for (const Case& c : {Case{0, AssetId::PotIcon}, Case{1280, AssetId::PotIcon}, Case{2048, AssetId::BookIcon},
                        Case{2304, AssetId::ShieldIcon}, Case{4097, AssetId::SwordIcon}}) {
    std::unique_ptr<ItemSauce> item = createItem(world, c.id);
    ASSERT_NE(item, nullptr) << c.id;
    EXPECT_FALSE(item->icon.loaded) << c.id << ": a new item loads no picture";
    item->enterFloorState();
    EXPECT_FALSE(item->menuIcon().loaded) << c.id << ": no icon on the floor";
    item->enterListState();
    const DX_Texture& icon = item->menuIcon();
    ASSERT_TRUE(icon.loaded) << c.id;
    EXPECT_EQ(icon.entry, &resource(c.icon)) << c.id;
    item->enterFloorState();
    EXPECT_FALSE(item->icon.loaded) << c.id << ": the floor releases it";
  }
  EXPECT_FALSE(ItemSauce(0).menuIcon().loaded) << "the plain instance has no icon";
}

}  // namespace

// The sounds the drinks, the books and the spells load: on the floor an item
// has its hit sound and in a list none; a bolt sounds only when asked to.
// The platform runs on the headless host with short stand-in sounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/World.h"
#include "world/effects/EffectPool.h"
#include "world/effects/Thnder.h"
#include "world/floor/FloorMap.h"
#include "world/items/Book.h"
#include "world/items/PotHpItem.h"
#include "world/items/PotStatusItem.h"

namespace {

class ItemSounds : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    for (AssetId id : {AssetId::GlassSound, AssetId::HitSound, AssetId::ThunderSound}) writeShortWav(id);
    writeGreyPicture(AssetId::ThunderEffect, 16, 24);
    writeGreyPicture(AssetId::Thunder2Effect, 16, 24);
  }
};

TEST_F(ItemSounds, OnTheFloorEachKindHasItsHitSoundAndInAListNone) {
  PotHpItem drink(0);
  PotStatusItem poison(1280);
  Book book(2048);
  struct Case {
    ItemSauce& item;
    AssetId sound;
  };
  for (const Case& c : {Case{drink, AssetId::GlassSound}, Case{poison, AssetId::GlassSound},
                        Case{book, AssetId::HitSound}}) {
    c.item.enterFloorState();
    ASSERT_TRUE(c.item.sound.loaded) << c.item.id;
    EXPECT_EQ(c.item.sound.entry, &resource(c.sound)) << c.item.id;
    c.item.enterListState();
    EXPECT_FALSE(c.item.sound.loaded) << c.item.id;
  }
}

TEST_F(ItemSounds, TheThunderBooksBoltSoundsAndAQuietBoltDoesNot) {
  ScreenContext screen;
  World world{&screen.camera};
  world.floorMap = makeInWorld<FloorMap>();
  world.effects = makeInWorld<EffectPool>(world);
  Book(Book::kThunderBook).castAt(world, 300, 400, nullptr);
  auto* bolt = dynamic_cast<Thnder*>(world.effects->unitEffects[world.effects->unitEffectCursor].get());
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->sound.entry, &resource(AssetId::ThunderSound));
  EXPECT_TRUE(bolt->sound.loaded);
  {
    const Thnder quiet(world, false, 300, 400, 64, nullptr, nullptr);
    EXPECT_FALSE(quiet.sound.loaded);
  }
  world.releaseAll();
}

}  // namespace

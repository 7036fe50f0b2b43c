// A book's cast: castAt puts the spell's attack effect, with its draws, into
// the world's map-effect ring, and the effect strikes the monsters in reach
// with the row's list. The effects load their pictures, so the platform runs
// on the headless host with stand-in pictures in a fresh folder.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/Random.h"
#include "support/Constants.h"
#include "tests/world/BattleWorldFixture.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/World.h"
#include "world/effects/BombA_Attack.h"
#include "world/effects/EffectPool.h"
#include "world/effects/Thnder.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/Book.h"
#include "world/items/ItemData.h"
#include "world/monsters/MonsterList.h"

namespace {

// Checks what Book::castAt leaves in the world's effect ring and how each spell effect then
// behaves. The fixture writes grey pictures for the explosion, thunder and slash assets. It gives
// the world a floor map, a monster list, an effect pool and a message host, and sends platform
// random draws to a scripted source. That lets each cast's draws and picture choice be steered and
// recorded. Each test casts, reads the slot at the ring's cursor, and drives the effect by calling
// update, setting its frame or drawing it.
class BookCast : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    // The explosion sheet is one 256-pixel column of 11 cells stacked downward, the rows 0 to 10
    // that the explosion test expects.
    writeGreyPicture(AssetId::ExplosionEffect, 256, 256 * 11);
    for (AssetId id : {AssetId::ThunderEffect, AssetId::Thunder2Effect, AssetId::SlashEffect}) {
      writeGreyPicture(id, 16, 24);
    }
    screen.camera.setAngles(0, kDungeonPitch);
    world.floorMap = makeInWorld<FloorMap>();
    world.monsters = makeInWorld<MonsterList>();
    world.effects = makeInWorld<EffectPool>(world);
    world.host = &host;
    // From here every platform random draw goes to the fixture's scripted source, which records
    // the bound of each draw it serves.
    platform::setRandomSource(&random);
  }
  void TearDown() override {
    // The global source is cleared before the world is released, so no draw can reach the member
    // once the fixture is gone.
    platform::setRandomSource(nullptr);
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  // The cursor names the slot written last, so this is the latest cast's effect; when the ring is
  // full the cursor stays where it was.
  UnitEffect* newest() { return world.effects->unitEffects[world.effects->unitEffectCursor].get(); }

  SaveRecord record;
  ScreenContext screen;
  World world{&screen.camera};
  battletest::MessageHost host;
  battletest::ScriptedRandom random;
};

TEST_F(BookCast, EachBookMakesItsSpellAtThePointWithTheRowsListAndTheCaster) {
  struct Case {
    ItemId id;
    std::vector<int> script;
    std::vector<int> drawBounds;
    double radius;
    const ResourceEntry* picture;
  };
  // Fire makes no draw; thunder draws once with bound 1, and the drawn value picks the picture: 1
  // gives ThunderEffect, 0 gives Thunder2Effect.
  const Case cases[] = {
      {Book::kFireBook, {}, {}, 64, &resource(AssetId::ExplosionEffect)},
      {Book::kThunderBook, {1}, {1}, 32, &resource(AssetId::ThunderEffect)},
      {Book::kThunderBook, {0}, {1}, 32, &resource(AssetId::Thunder2Effect)},
  };
  auto caster = std::make_shared<battletest::Fighter>(world, 100, 100);
  for (const Case& c : cases) {
    // Assigning to the registered member keeps the platform's pointer valid while giving each case
    // its own script and a fresh record of bounds.
    random = battletest::ScriptedRandom(c.script);
    const Book book(c.id);
    book.castAt(world, 300, 400, caster);
    EXPECT_EQ(random.bounds, c.drawBounds) << c.id;
    auto* effect = dynamic_cast<AttackEffect*>(newest());
    ASSERT_NE(effect, nullptr) << c.id;
    EXPECT_DOUBLE_EQ(effect->x, 300);
    EXPECT_DOUBLE_EQ(effect->y, 400);
    EXPECT_DOUBLE_EQ(effect->radius, c.radius) << c.id;
    EXPECT_EQ(effect->attacker, caster);
    EXPECT_EQ(effect->list, book.data()->attack) << "the row's shared list";
    EXPECT_EQ(effect->hitFrame, 4);
    EXPECT_EQ(effect->lifetime, 47);
    ASSERT_NE(effect->sprite, nullptr);
    EXPECT_EQ(effect->sprite->entry, c.picture) << c.id;
    if (c.id == Book::kFireBook) {
      EXPECT_NE(dynamic_cast<BombA_Attack*>(effect), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<Thnder*>(effect), nullptr);
    }
  }
}

TEST_F(BookCast, AnIdThatIsNoSpellMakesNothing) {
  // The ring starts empty in this fixture; an unknown id must neither move the cursor nor fill a
  // slot.
  const int cursor = world.effects->unitEffectCursor;
  Book(2050).castAt(world, 300, 400, nullptr);
  EXPECT_EQ(world.effects->unitEffectCursor, cursor);
  for (const auto& slot : world.effects->unitEffects) EXPECT_EQ(slot, nullptr);
}

TEST_F(BookCast, AFullRingGivesUpItsNewestEffectForTheSpell) {
  for (int i = 0; i < EffectPool::kUnitEffectSlots; ++i) Book(Book::kFireBook).castAt(world, 300, 400, nullptr);
  const int cursor = world.effects->unitEffectCursor;
  Book(Book::kThunderBook).castAt(world, 500, 500, nullptr);
  // With every slot taken the cursor does not advance; the bolt replaces the effect at the cursor,
  // and no slot is left empty.
  EXPECT_EQ(world.effects->unitEffectCursor, cursor);
  EXPECT_NE(dynamic_cast<Thnder*>(newest()), nullptr);
  for (const auto& slot : world.effects->unitEffects) EXPECT_NE(slot, nullptr);
}

TEST_F(BookCast, TheBoltStrikesOnItsFourthFrameForThirtyPointsAndTheCasterGainsIt) {
  auto caster = std::make_shared<Character>(world, record, 1000, 1000);
  world.player = caster;
  // The near monster is 10 from the point, inside the bolt's reach of 32; the far one is 200 away,
  // outside it.
  auto near = std::make_shared<battletest::Fighter>(world, 310, 400, "スライム");
  auto far = std::make_shared<battletest::Fighter>(world, 500, 400, "オーク");
  world.monsters->units = {near, far};
  Book(Book::kThunderBook).castAt(world, 300, 400, caster);
  UnitEffect* bolt = newest();
  // Updates one to three pass without a hit; the fourth update is the hit, matching hitFrame 4.
  for (int f = 1; f < 4; ++f) bolt->update();
  EXPECT_DOUBLE_EQ(near->hp, 100) << "not before the hit frame";
  bolt->update();
  EXPECT_DOUBLE_EQ(near->hp, 70);
  EXPECT_DOUBLE_EQ(far->hp, 100) << "out of reach";
  EXPECT_EQ(caster->exp, 1);
}

TEST_F(BookCast, TheBoltFadesOverTheSecondHalfOfItsLife) {
  Book(Book::kThunderBook).castAt(world, 300, 400, nullptr);
  auto* bolt = dynamic_cast<Thnder*>(newest());
  ASSERT_NE(bolt, nullptr);
  struct Case {
    int frame;
    int strength;
  };
  // Full 255 through frame 24; after that the expected values fit 255*(47-frame)/23 truncated:
  // frame 35 gives 255*12/23 = 133, frame 46 gives 11, and frame 47 gives 0.
  for (const Case c : {Case{0, 255}, Case{23, 255}, Case{24, 255}, Case{35, 133}, Case{46, 11}, Case{47, 0}}) {
    bolt->frame = c.frame;
    EXPECT_EQ(bolt->strength(), c.strength) << c.frame;
  }
}

TEST_F(BookCast, TheExplosionShowsACellEveryFourFramesAndHoldsTheLast) {
  Book(Book::kFireBook).castAt(world, 300, 400, nullptr);
  auto* bomb = dynamic_cast<BombA_Attack*>(newest());
  ASSERT_NE(bomb, nullptr);
  EXPECT_EQ(bomb->height, 70);
  struct Case {
    int frame;
    int row;
  };
  // The row is frame/4 held at 10, the sheet's last cell: frame 4 gives 1 and 43 gives 10, while
  // 44 would give 11 and so stays at 10.
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{43, 10}, Case{44, 10}, Case{46, 10}}) {
    bomb->frame = c.frame;
    bomb->draw(screen);
    EXPECT_EQ(bomb->picture.col, 0) << c.frame;
    EXPECT_EQ(bomb->picture.row, c.row) << c.frame;
  }
}

}  // namespace

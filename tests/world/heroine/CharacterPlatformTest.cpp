// The heroine with the platform: her reading's magic circle in the effect
// pool (and a pool cleared under it, as a floor change does), the rings and
// the spell, the level-up sign and sounds, the swing sound's frame, a
// throw's line and sound, and her body sheet loaded at her first draw. The platform runs on the headless
// host with stand-in pictures and sounds in a fresh folder.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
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
#include "world/effects/EfeRing.h"
#include "world/effects/EffectPool.h"
#include "world/effects/LvUpEffect.h"
#include "world/effects/MasicCircle.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/items/Book.h"
#include "world/items/FloorItemTable.h"
#include "world/items/ItemList.h"
#include "world/items/Sword.h"
#include "world/monsters/MonsterList.h"

namespace {

// Builds the world she reaches into: a floor map, a monster list, an effect pool tied to the
// world, the message host, the screen and a scripted random source.
class CharacterOnPlatform : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    // After a fatal failure in the base set-up the rest is skipped, and that failure is what the
    // test reports.
    if (HasFatalFailure()) return;
    // Sheets are sized as cell size times cell count, e.g. 256 x (256 x 11) for the explosion.
    for (AssetId id : {AssetId::MagicCircleEffect, AssetId::RingEffect, AssetId::LevelUpEffect, AssetId::SlashEffect}) {
      writeGreyPicture(id, 16, 24);
    }
    writeGreyPicture(AssetId::ExplosionEffect, 256, 256 * 11);
    writeGreyPicture(AssetId::HeroineSheet, 200, 2200);
    writeGreyPicture(AssetId::ESwordSheet, 128, 4 * 128);
    writeGreyPicture(AssetId::MutekiShieldSheet, 64, 3 * 64);
    // Her status display.
    writeGreyPicture(AssetId::HudFrame, 8, 8);
    writeGreyPicture(AssetId::HeroineFace, 8, 8);
    writeGreyPicture(AssetId::Gauge, 4, 6);
    writeGreyPicture(AssetId::HpFrame, 4 * 64, 64);
    // Without these files the sounds would not load, and startsOf would answer -1 for them.
    for (AssetId id : {AssetId::SwingSound, AssetId::SlashSound, AssetId::LevelUpSound, AssetId::MagicSound,
                       AssetId::Magic2Sound, AssetId::ShootSound, AssetId::GlassSound}) {
      writeShortWav(id);
    }
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(600, 500);
    world.floorMap = makeInWorld<FloorMap>();
    world.monsters = makeInWorld<MonsterList>();
    world.effects = makeInWorld<EffectPool>(world);
    world.host = &host;
    world.screen = &screen;
    platform::setRandomSource(&random);
    // She is made last, so whatever her constructor takes from the world is already set.
    world.player = std::make_shared<Character>(world, record, 600, 600);
  }
  void TearDown() override {
    // She is released before the random source is cleared. Her destruction finishes a circle and
    // undoes the dimming, so it still needs the world whole.
    world.releaseAll();
    platform::setRandomSource(nullptr);
    HeadlessPlatformFixture::TearDown();
  }

  Character& heroine() { return *world.player; }
  // Answers the new item's bag index; behind her two starting items the first call answers 2.
  int giveBook(ItemId id) {
    heroine().bag.items.push_back(createItem(world, id));
    return static_cast<int>(heroine().bag.items.size()) - 1;
  }
  // Steps her and the effect pool once, as the dungeon mode does.
  void step() {
    heroine().update();
    world.effects->update(false);
  }
  template <class Kind>
  int countUnitEffects() const {
    int n = 0;
    for (const auto& effect : world.effects->unitEffects) n += dynamic_cast<const Kind*>(effect.get()) != nullptr;
    return n;
  }
  // Null means the pool holds no circle, which the tests read as the pool having let it go.
  MasicCircle* circleInPool() const {
    for (const auto& effect : world.effects->effects) {
      if (auto* circle = dynamic_cast<MasicCircle*>(effect.get())) return circle;
    }
    return nullptr;
  }
  // Answering -1 for an unloaded sound keeps a missing file from passing as zero starts.
  int startsOf(const DX_Se& sound) const {
    if (!sound.loaded) return -1;
    int n = 0;
    for (const auto& call : host_.soundCalls()) {
      n += call.kind == platform::HeadlessHost::SoundCall::Kind::Start && call.handle == *sound.block;
    }
    return n;
  }
  // 255 is full brightness; anything lower means a reading is dimming the screen.
  static int baseGray(const ScreenContext& s) { return ScreenContext::red(s.baseBright); }

  SaveRecord record;
  ScreenContext screen;
  // Declared after the screen, so the camera already exists when the world takes its address.
  World world{&screen.camera};
  battletest::MessageHost host;
  battletest::ScriptedRandom random;
};

TEST_F(CharacterOnPlatform, ReadingLaysACircleThatABlowFinishes) {
  Character& h = heroine();
  h.startReading(giveBook(Book::kFireBook));
  MasicCircle* circle = circleInPool();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(h.magicCircle, circle);
  // It grows for 32 frames and lives until something finishes it.
  EXPECT_EQ(circle->growTime, 32);
  EXPECT_EQ(circle->lifetime, Effect::kEndless);
  for (int i = 0; i < 10; ++i) step();
  const int frame = circle->frame;
  // A staggering blow finishes the circle where it stands: growth stops at its current frame and
  // it ends 32 frames later. A circle at frame 10 would get growTime 10 and lifetime 42.
  h.receiveAttack(battletest::listOf({{5, 999, AttackFlag::Fixed, 10, -1}}, 0), true);
  EXPECT_EQ(h.state, kCharacterHurt);
  EXPECT_EQ(baseGray(screen), 255);
  EXPECT_EQ(circle->lifetime, frame + 32);
  EXPECT_EQ(circle->growTime, frame);
  EXPECT_EQ(h.magicCircle, nullptr);
  // The circle fades out and the pool lets it go.
  for (int i = 0; i < 40; ++i) world.effects->update(false);
  EXPECT_EQ(circleInPool(), nullptr);
}

TEST_F(CharacterOnPlatform, APoolClearedUnderTheReadingLeavesNothingDanglingOrDimmed) {
  Character& h = heroine();
  const int book = giveBook(Book::kThunderBook);
  // Three endings after the pool has destroyed the circle under her: a reset, a staggering blow,
  // and a blow of 500 that fells her. Each must still undo the dimming and forget the circle.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    h.startReading(book);
    for (int i = 0; i < 10; ++i) step();
    ASSERT_LT(baseGray(screen), 255);
    world.effects->clear();  // a floor change
    switch (variant) {
      case 0:
        h.resetState();  // the hand-over
        EXPECT_EQ(h.state, kCharacterIdle);
        break;
      case 1:
        h.receiveAttack(battletest::listOf({{5, 999, AttackFlag::Fixed, 10, -1}}, 0), true);
        EXPECT_EQ(h.state, kCharacterHurt);
        break;
      default:
        h.receiveAttack(battletest::listOf({{500, 999, AttackFlag::Fixed, 0, -1}}, 0), true);  // her fall
        EXPECT_FALSE(h.isAlive());
        break;
    }
    EXPECT_EQ(baseGray(screen), 255);
    EXPECT_EQ(h.magicCircle, nullptr);
    EXPECT_EQ(circleInPool(), nullptr);
    // Resetting puts her back to idle with full HP, so the next variant starts a new reading of
    // the same book.
    h.resetState();
  }
}

TEST_F(CharacterOnPlatform, AReadingLeftOnTheNextFloorEndsWithoutItsCircle) {
  Character& h = heroine();
  h.startReading(giveBook(Book::kFireBook));
  for (int i = 0; i < 10; ++i) step();
  world.effects->clear();
  // A new effect may take the circle's old slot; the reading goes on.
  world.effects->spawn(h.x, h.y, EffectPool::kRing);
  // These steps carry the reading to frame 32, the cast's end, where the aim begins.
  for (int f = 11; f <= 32; ++f) step();
  // Neither aiming nor confirmed is a cancelled aim, so the next step ends the reading without the
  // circle it laid.
  h.aim.aiming = false;
  h.aim.confirmed = false;
  step();
  EXPECT_EQ(h.state, kCharacterIdle);
  EXPECT_EQ(baseGray(screen), 255);
}

TEST_F(CharacterOnPlatform, ASpellRingsAtTheAimAndIsCastWhenConfirmed) {
  Character& h = heroine();
  h.startReading(giveBook(Book::kFireBook));
  for (int f = 1; f < 32; ++f) step();
  EXPECT_EQ(countUnitEffects<EfeRing>(), 0);
  EXPECT_EQ(startsOf(h.castSound), 1);
  EXPECT_EQ(startsOf(h.castEndSound), 0);
  // At frame 32 her own update brings the rings and the end sound, without a pool step.
  h.update();
  EXPECT_EQ(countUnitEffects<EfeRing>(), 3);
  EXPECT_EQ(startsOf(h.castEndSound), 1);
  MasicCircle* circle = circleInPool();
  ASSERT_NE(circle, nullptr);
  // Aiming off and confirmed is a finished aim, so her next update casts.
  h.aim.aiming = false;
  h.aim.confirmed = true;
  h.update();
  EXPECT_EQ(countUnitEffects<BombA_Attack>(), 1) << "the fire book's explosion";
  EXPECT_NE(circle->lifetime, Effect::kEndless) << "the circle finishes as the spell goes";
  EXPECT_EQ(h.magicCircle, nullptr);
}

TEST_F(CharacterOnPlatform, DestroyedDuringAReadingSheFinishesHerCircle) {
  Character& h = heroine();
  h.startReading(giveBook(Book::kFireBook));
  for (int i = 0; i < 5; ++i) step();
  MasicCircle* circle = circleInPool();
  ASSERT_NE(circle, nullptr);
  // No update follows, so only her destruction can finish the circle and lift the dimming.
  world.player.reset();
  EXPECT_NE(circle->lifetime, Effect::kEndless);
  EXPECT_EQ(baseGray(screen), 255);
}

TEST_F(CharacterOnPlatform, LevelUpShowsTheSignAndPlaysItsSound) {
  Character& h = heroine();
  ASSERT_TRUE(h.sound.loaded);
  // Ten EXP is exactly what level 1 needs, so exactly one level-up follows.
  h.gainExp(10, true);
  EXPECT_EQ(h.level, 2);
  EXPECT_EQ(countUnitEffects<LvUpEffect>(), 1);
  EXPECT_EQ(startsOf(h.sound), 1);
}

TEST_F(CharacterOnPlatform, AThrowSoundsAndSaysSoOnlyWhenTheItemFlies) {
  world.floorItems = makeInWorld<FloorItemTable>(world);
  Character& h = heroine();
  ASSERT_TRUE(h.throwSound.loaded);
  struct Case {
    const char* what;
    bool fullFloor;
    std::vector<std::string> lines;
    int sounds;
    std::size_t bagSize;
  };
  const Case cases[] = {
      {"a floor with room", false, {"ポーションを投げた"}, 1, 2},
      {"every floor slot taken", true, {"謎の力によってアイテムが手放せない！！"}, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.floorItems->clear();
    for (int i = 0; c.fullFloor && i < FloorItemTable::kSlotCount; ++i) {
      std::unique_ptr<ItemSauce> filler = createItem(world, 0);
      ASSERT_NE(world.floorItems->place(filler, 200, 200), nullptr);
    }
    while (h.bag.items.size() > 2) h.bag.items.pop_back();
    // Each case trims the bag to her two starting items and adds one of id 0. The throw takes
    // index 2 and leaves 2 items if it flies, 3 if it is kept.
    h.bag.items.push_back(createItem(world, 0));
    host.lines.clear();
    const int soundsBefore = startsOf(h.throwSound);
    // Aimed and confirmed as the item menu and the aim do it.
    h.setState(kCharacterThrow);
    h.startAiming(0, 0, 0, 0, 2);
    h.aim.aiming = false;
    h.aim.confirmed = true;
    h.aim.angle = 0;
    // The cap of 40 turns a throw that never ends into a failure rather than a hang.
    for (int f = 0; f < 40 && h.state == kCharacterThrow; ++f) h.update();
    EXPECT_EQ(h.state, kCharacterIdle);
    EXPECT_EQ(host.lines, c.lines);
    EXPECT_EQ(startsOf(h.throwSound) - soundsBefore, c.sounds);
    EXPECT_EQ(h.bag.items.size(), c.bagSize);
  }
}

TEST_F(CharacterOnPlatform, TheSwingSoundsFiveFramesBeforeTheStrike) {
  Character& h = heroine();
  auto* sword = dynamic_cast<Sword*>(h.bag.weapon);
  ASSERT_NE(sword, nullptr);
  ASSERT_TRUE(sword->swingSound.loaded);
  h.setState(kCharacterAttack);
  std::vector<int> soundedAt;
  // Records the state frame of each update that started the swing sound.
  for (int i = 0; i < 100 && h.state == kCharacterAttack; ++i) {
    const int before = startsOf(sword->swingSound);
    h.update();
    if (startsOf(sword->swingSound) > before) soundedAt.push_back(h.stateFrame);
  }
  // The starting sword strikes at frame 35, five frames later.
  EXPECT_EQ(soundedAt, (std::vector<int>{30}));
}

TEST_F(CharacterOnPlatform, HerSheetIsLoadedAtHerFirstDrawAndShowsThePose) {
  Character& h = heroine();
  EXPECT_EQ(h.sprite, nullptr);
  EXPECT_FALSE(h.bodySheet.loaded);
  h.draw(screen);
  EXPECT_TRUE(h.bodySheet.loaded);
  EXPECT_EQ(h.sprite, &h.bodySheet);
  EXPECT_EQ(h.bodySheet.row, Character::kStandRow);
  EXPECT_EQ(h.bodySheet.count, 44);

  h.setState(kCharacterEquipShield);
  h.draw(screen);
  EXPECT_EQ(h.bodySheet.row, Character::kEquipShieldRow);
  // Fallen, she is still drawn, lying.
  h.hp = 0;
  h.setState(kCharacterHurt);
  h.draw(screen);
  EXPECT_EQ(h.bodySheet.row, Character::kLyingRow);
  // The HUD is drawn with her HP at 0; the test only needs it to run through.
  h.drawHud(screen);
}

}  // namespace

// The simple effects: what each draws from the random source and in which
// order, how long it lives in the pool, and the scales and brightness it is
// drawn at frame by frame. They load their pictures, so the platform runs on
// the headless host with small stand-in pictures in a fresh folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/DX_Texture.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/render/Image.h"
#include "support/Constants.h"
#include "support/ScriptedRandom.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/World.h"
#include "world/effects/EfeRing.h"
#include "world/effects/EffectPool.h"
#include "world/effects/LvUpEffect.h"
#include "world/effects/MasicCircle.h"
#include "world/effects/MissEffect.h"
#include "world/effects/Slash.h"
#include "world/floor/FloorMap.h"

namespace {

using testsupport::ScriptedRandom;

using Draws = std::vector<std::pair<int, int>>;


// Writes a 16 x 24 grey picture for each of the five effect kinds before any effect loads one. It
// stops early if the headless platform failed to start.
class UnitEffects : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    for (AssetId id : {AssetId::SlashEffect, AssetId::MissEffect, AssetId::LevelUpEffect, AssetId::RingEffect,
                       AssetId::MagicCircleEffect}) {
      writeGreyPicture(id, 16, 24);
    }
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(1000, 600);
    world.floorMap = makeInWorld<FloorMap>();
    world.effects = makeInWorld<EffectPool>(world);
  }
  // The ScriptedRandom objects are locals of the test bodies, so the platform's random source is
  // cleared before they would dangle.
  void TearDown() override {
    platform::setRandomSource(nullptr);
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  EffectPool& pool() { return *world.effects; }

  // The camera looks up the map (yaw 0) from (1000, 600), so a point at
  // (1000, 800) lies in view, nearer than the camera's ground point.
  ScreenContext screen;
  World world{&screen.camera};
};

// top starts past the last row and bottom at -1. An empty drawing therefore leaves bottom below 0,
// which the drawing test checks.
struct Box {
  int top = 480;
  int bottom = -1;
  std::uint32_t brightest = 0;
};

// The rows that differ from the background, and the brightest pixel.
Box drawnBox(const std::vector<std::uint32_t>& frame, std::uint32_t background) {
  Box box;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The frame is 640 pixels wide, row by row. The mask keeps only the colour bytes, so the top
      // byte is never compared.
      const std::uint32_t p = frame[static_cast<std::size_t>(y) * 640 + x] & 0xFFFFFFu;
      if (p == background) continue;
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
      box.brightest = std::max(box.brightest, p);
    }
  }
  return box;
}

// Each recorded draw pairs a bound with the value the script gave back. For example, the slash's
// {32, 8} is a draw below 32 that returned 8.
TEST_F(UnitEffects, SpawnMakesEachKindWithItsDrawsInOrderAndItsLifetime) {
  struct Case {
    const char* name;
    int kind;
    std::vector<int> script;
    Draws draws;
    int lifetime;
    int height;
  };
  const Case cases[] = {
      {"slash: turn, offset x, offset y", EffectPool::kSlash, {8, 0, 32}, {{32, 8}, {32, 0}, {32, 32}}, 16, 20},
      {"miss: nothing random", EffectPool::kMiss, {}, {}, 32, 0},
      {"level up: nothing random", EffectPool::kLevelUp, {}, {}, 32, 0},
      {"ring: turn, tilt", EffectPool::kRing, {16, 32}, {{32, 16}, {32, 32}}, 16, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pool().clear();
    ScriptedRandom random(c.script);
    platform::setRandomSource(&random);
    pool().spawn(300, 400, c.kind);
    // The source is cleared right after the spawn, so only the spawn's own draws are recorded.
    platform::setRandomSource(nullptr);
    EXPECT_EQ(random.draws, c.draws);

    // The test expects the new effect to sit at the slot the cursor ends on.
    const int slot = pool().unitEffectCursor;
    ASSERT_NE(pool().unitEffects[slot], nullptr);
    UnitEffect& effect = *pool().unitEffects[slot];
    EXPECT_EQ(effect.x, 300);
    EXPECT_EQ(effect.y, 400);
    EXPECT_EQ(effect.lifetime, c.lifetime);
    EXPECT_EQ(effect.height, c.height);
    EXPECT_FALSE(effect.pausable) << "plays on while the world is blocked";
    ASSERT_NE(effect.sprite, nullptr);
    EXPECT_TRUE(static_cast<DX_Texture*>(effect.sprite)->loaded);
    EXPECT_EQ(world.floorMap->drawList.entries().size(), 1u);

    // Blocked or not, it runs its whole life and then goes.
    for (int f = 1; f < c.lifetime; ++f) pool().update(f % 2 == 0);
    ASSERT_NE(pool().unitEffects[slot], nullptr);
    EXPECT_EQ(pool().unitEffects[slot]->frame, c.lifetime - 1);
    pool().update(true);
    EXPECT_EQ(pool().unitEffects[slot], nullptr);
    EXPECT_TRUE(world.floorMap->drawList.entries().empty());
  }
}

// The slash takes 8, 0 and 32, then the ring takes 16 and 32. The expectations imply a turn of
// value / 32 of a full circle: 8 gives pi/2 and 16 gives pi. An offset is value - 16, and a tilt
// draw of 32 gives pi/2.
TEST_F(UnitEffects, TheScriptedDrawsLandInTheEffectsFields) {
  ScriptedRandom random({8, 0, 32, 16, 32});
  platform::setRandomSource(&random);
  Slash slash(world, 0, 0);
  EfeRing ring(world, 0, 0);
  EXPECT_DOUBLE_EQ(slash.angle, kPi / 2);
  EXPECT_EQ(slash.offsetX, -16);
  EXPECT_EQ(slash.offsetY, 16);
  EXPECT_DOUBLE_EQ(ring.angle, kPi);
  EXPECT_NEAR(ring.tiltCos, 0, 1e-12);
  EXPECT_DOUBLE_EQ(ring.tiltSin, 1);
}

// Kinds outside the spawn table take no slot, move no cursor and draw nothing from the random
// source.
TEST_F(UnitEffects, KindsOutsideTheTableMakeNothingAndLeaveTheCursor) {
  ScriptedRandom random;
  platform::setRandomSource(&random);
  for (int kind : {3, 5, -1}) {
    SCOPED_TRACE(kind);
    pool().spawn(10, 10, kind);
    EXPECT_EQ(pool().unitEffectCursor, 0);
    for (const auto& slot : pool().unitEffects) EXPECT_EQ(slot, nullptr);
  }
  EXPECT_TRUE(random.draws.empty());
}

TEST_F(UnitEffects, ASlashStretchesSidewaysWhileItFlattens) {
  struct Case {
    int frame;
    double scaleX;
    double scaleY;
  };
  // Over the 16 frames, scaleX is 3f/16 and scaleY is 3(16 - f)/16, so the two always sum to 3. At
  // frame 15 this gives 45/16 = 2.8125 and 3/16 = 0.1875.
  const Case cases[] = {{0, 0, 3}, {8, 1.5, 1.5}, {15, 2.8125, 0.1875}};
  Slash slash(world, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    slash.frame = c.frame;
    EXPECT_DOUBLE_EQ(slash.scaleX(), c.scaleX);
    EXPECT_DOUBLE_EQ(slash.scaleY(), c.scaleY);
  }
}

TEST_F(UnitEffects, ARingGrowsFlattenedByItsTiltAndFadesInItsLastQuarter) {
  struct Fade {
    int frame;
    int bright;
  };
  // Brightness stays 255 through frame 12, then drops 64 a frame: 255 - 64(f - 12), so 191 at 13
  // and 63 at 15.
  const Fade fades[] = {{0, 255}, {12, 255}, {13, 191}, {14, 127}, {15, 63}};
  // flat draws 0, 0 for a tilt of 0, and upright draws 0, 32 for a tilt of pi/2. The ring's height
  // follows the tilt's sine and its width the cosine.
  ScriptedRandom random({0, 0, 0, 32});
  platform::setRandomSource(&random);
  EfeRing flat(world, 0, 0);
  EfeRing upright(world, 0, 0);
  for (const Fade& f : fades) {
    SCOPED_TRACE(f.frame);
    flat.frame = f.frame;
    upright.frame = f.frame;
    EXPECT_EQ(flat.brightness(), f.bright);
    EXPECT_DOUBLE_EQ(flat.scaleX(), 3.0 * f.frame / 16);
    EXPECT_EQ(flat.scaleY(), 0) << "tilt 0: no height, nothing shows";
    EXPECT_NEAR(upright.scaleX(), 0, 1e-12) << "tilt pi/2: no width";
    EXPECT_DOUBLE_EQ(upright.scaleY(), 3.0 * f.frame / 16);
  }
}

TEST_F(UnitEffects, TheMagicCircleGrowsTurnsAndAfterItsEndGrowsOnAndFades) {
  MasicCircle circle(320, 240);
  EXPECT_EQ(circle.lifetime, Effect::kEndless);
  EXPECT_FALSE(circle.pausable);
  circle.growTime = 60;

  struct Case {
    int frame;
    double scale;
  };
  // While growing, the scale is frame / growTime capped at 1 (30 / 60 = 0.5), the brightness holds
  // at 512, and the turn is 0.125 per frame.
  const Case growing[] = {{0, 0}, {30, 0.5}, {60, 1}, {99, 1}};
  for (const Case& c : growing) {
    SCOPED_TRACE(c.frame);
    circle.frame = c.frame;
    EXPECT_DOUBLE_EQ(circle.scale(), c.scale);
    EXPECT_EQ(circle.brightness(), 512);
    EXPECT_DOUBLE_EQ(circle.angle(), c.frame * 0.125);
  }

  // The heroine ends it on frame 100 and the pool steps it out.
  circle.frame = 100;
  circle.lifetime = 132;
  circle.growTime = 100;
  struct Ending {
    int frame;
    int bright;
    double scale;
  };
  // With growTime 100, each frame past it adds 1/32 to the scale and takes 16 off the brightness.
  // Frame 101 gives 1.03125 and 496; frame 131 gives 1.96875 and 16.
  const Ending ending[] = {{101, 496, 1.03125}, {131, 16, 1.96875}};
  for (const Ending& e : ending) {
    SCOPED_TRACE(e.frame);
    circle.frame = e.frame;
    EXPECT_EQ(circle.brightness(), e.bright);
    EXPECT_DOUBLE_EQ(circle.scale(), e.scale);
  }
}

// The circle is not pausable, so all 100 alternating updates step it. Setting lifetime to frame +
// 32 starts its ending: it survives 31 more updates and the 32nd deletes it.
TEST_F(UnitEffects, AnEndedMagicCircleIsDeletedOnItsLifetime) {
  EffectSlot* slot = pool().allocEffectSlot();
  ASSERT_NE(slot, nullptr);
  *slot = std::make_unique<MasicCircle>(320, 240);
  Effect* circle = slot->get();
  for (int i = 0; i < 100; ++i) pool().update(i % 2 == 0);
  ASSERT_EQ(circle->frame, 100) << "endless while the reading goes on";
  circle->lifetime = circle->frame + 32;
  static_cast<MasicCircle*>(circle)->growTime = circle->frame;
  for (int i = 0; i < 31; ++i) pool().update(false);
  ASSERT_NE(*slot, nullptr);
  pool().update(false);
  EXPECT_EQ(*slot, nullptr);
}

// The stand-in pictures are grey 0x808080, 16 x 24 pixels.
TEST_F(UnitEffects, SignsRiseOpaqueAndSparksAddToWhatLiesBelow) {
  // Each drawing starts from an opaque fill of the given background. The box then reports what the
  // effect changed against that background.
  auto drawAlone = [&](UnitEffect& effect, std::uint32_t background = kBackground) {
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    DrawRectangleShape(0, 0, 640, 480, static_cast<int>(background), 1);
    effect.draw(screen);
    SetBlendMode(platform::BlendMode::None, 255);
    FlipScreen();
    return drawnBox(host_.lastFrame(), background);
  };

  // (1000, 800) lies in the fixture camera's view.
  MissEffect sign(world, 1000, 800);
  const Box first = drawAlone(sign);
  sign.frame = 16;
  const Box later = drawAlone(sign);
  ASSERT_GE(first.bottom, 0) << "the sign was drawn";
  EXPECT_EQ(first.brightest, 0x808080u) << "opaque, at the base brightness";
  const int tall = first.bottom - first.top + 1;
  EXPECT_EQ(later.bottom - later.top + 1, tall) << "rises without growing";
  // 16 frames of rise against a 24-pixel picture, both scaled alike.
  EXPECT_NEAR(first.bottom - later.bottom, tall * 16.0 / 24.0, 1.5);

  ScriptedRandom random({0, 16, 16});  // no turn, no offset
  platform::setRandomSource(&random);
  Slash spark(world, 1000, 800);
  spark.frame = 8;
  // The same spark is drawn over black and then over the grey background, so the two boxes differ
  // only by what lay below.
  const Box onBlack = drawAlone(spark, 0);
  const Box onGrey = drawAlone(spark);
  ASSERT_GE(onBlack.bottom, 0) << "the spark was drawn";
  // The depth fog dims the spark itself; what lies below shows through whole.
  EXPECT_EQ(onGrey.brightest, onBlack.brightest + kBackground) << "added to the background";
}

}  // namespace

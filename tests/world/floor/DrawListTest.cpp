// The floor's draw list: depth keys, the far-to-near order of the shadow and
// body passes, who is left out, how shadows are blended, and removal. The
// list lives in the floor map of a world record; the platform runs because
// the passes draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame/Camera.h"
#include "frame/Config.h"
#include "frame/SaveData.h"
#include "frame/ScreenContext.h"
#include "platform/HeadlessHost.h"
#include "platform/Platform.h"
#include "support/Constants.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/World.h"
#include "world/floor/DrawList.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/units/Unit.h"

namespace {

// Key offsets of the kinds that stand on a floor.
constexpr int kUnitOffset = 0;
constexpr int kItemOffset = -2;
constexpr int kMapEffectOffset = 32;

using Log = std::vector<std::string>;

// A unit that writes down what the list has it draw. Its key takes an
// offset, as items and map effects do.
class ProbeUnit : public Unit {
 public:
  ProbeUnit(World& home, std::string name, double atX, double atY, int offset, Log& log)
      : Unit(home, atX, atY, 10), name_(std::move(name)), offset_(offset), log_(log) {
    updateDepth();
  }
  void updateDepth() override { depth = depthKeyAt(*world.camera, x, y, offset_); }
  void draw(ScreenContext&) override { log_.push_back(name_ + " body"); }
  void drawShadow(ScreenContext&) override { log_.push_back(name_ + " shadow"); }

 private:
  std::string name_;
  int offset_;
  Log& log_;
};

// Paints a grey square for its shadow and another for its body, so that the
// blend each pass was drawn with can be read off the screen.
class GreyPainter : public Unit {
 public:
  static constexpr int kGrey = 0x404040;
  GreyPainter(World& home, double atX, double atY) : Unit(home, atX, atY, 10) {}
  void draw(ScreenContext&) override { DrawRectangleShape(30, 10, 40, 20, kGrey, 1); }
  void drawShadow(ScreenContext&) override { DrawRectangleShape(10, 10, 20, 20, kGrey, 1); }
};

// The camera looks up the map (yaw 0) from (1000, 600); its eye stands at
// (1000, 1200), and a point is in view when it lies above the eye and
// nearer the centre line than the eye's row.
class DrawListFrame : public HeadlessPlatformFixture {
 protected:
  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    screen.camera.setAngles(0, kDungeonPitch);
    screen.camera.setPosition(1000, 600);
    world.floorMap = makeInWorld<FloorMap>();
  }
  void TearDown() override {
    world.releaseAll();
    HeadlessPlatformFixture::TearDown();
  }

  DrawList& list() { return world.floorMap->drawList; }

  SaveRecord record;
  ScreenContext screen;
  World world{&screen.camera};
  Log log;
};

TEST_F(DrawListFrame, KeysFollowTheYawOnlyAndAreTruncatedTowardZero) {
  struct Case {
    const char* name;
    double yaw;
    int key;
  };
  // The unit stands at (10.7, 100.9); the key is cos(yaw) * y - sin(yaw) * x.
  const Case cases[] = {
      {"yaw 0: the row", 0, 100},
      {"a quarter turn: minus the column", kPi / 2, -10},
      {"a half turn: minus the row", kPi, -100},
  };
  Unit unit(world, 10.7, 100.9, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.camera.setAngles(c.yaw, kDungeonPitch);
    list().updateDepths();
    EXPECT_EQ(unit.depthKey(), c.key);
    // Wherever the camera stands.
    screen.camera.setPosition(-3000, 5000);
    list().updateDepths();
    EXPECT_EQ(unit.depthKey(), c.key);
  }
}

TEST_F(DrawListFrame, ShadowsThenBodiesFarToNearAtYawZero) {
  ProbeUnit low(world, "low", 1000, 900, kUnitOffset, log);
  ProbeUnit high(world, "high", 1000, 700, kUnitOffset, log);
  ProbeUnit middle(world, "middle", 1000, 800.5, kUnitOffset, log);
  list().draw(screen);
  EXPECT_EQ(log, (Log{"high shadow", "middle shadow", "low shadow", "high body", "middle body", "low body"}));
  // The sorted order stays in the list; a later unit goes to the end.
  ProbeUnit late(world, "late", 1000, 750, kUnitOffset, log);
  EXPECT_EQ(list().entries(), (std::vector<DrawUnit*>{&high, &middle, &low, &late}));
}

TEST_F(DrawListFrame, ItemIsDrawnUnderAUnitOnItsSpotAndAMapEffectOverTheUnitsAroundIt) {
  ProbeUnit effect(world, "effect", 1000, 800, kMapEffectOffset, log);
  ProbeUnit nearer(world, "nearer unit", 1000, 820, kUnitOffset, log);
  ProbeUnit unit(world, "unit", 1000, 800, kUnitOffset, log);
  ProbeUnit item(world, "item", 1000, 800, kItemOffset, log);
  list().draw(screen);
  EXPECT_EQ(log, (Log{"item shadow", "unit shadow", "nearer unit shadow", "effect shadow", "item body", "unit body",
                      "nearer unit body", "effect body"}));
}

TEST_F(DrawListFrame, UnitOutsideTheWedgeOrOutOfThePlayersSightIsNotDrawn) {
  // In a wall cell the heroine sees 128 pixels around her. She is drawn too,
  // with her own sheet and her sword and shield, loaded at her first draw.
  writeGreyPicture(AssetId::HeroineSheet, 200, 2200);
  writeGreyPicture(AssetId::ESwordSheet, 128, 4 * 128);
  writeGreyPicture(AssetId::MutekiShieldSheet, 64, 3 * 64);
  world.player = std::make_shared<Character>(world, record, 1000, 1100);
  ProbeUnit seen(world, "seen", 1000, 1050, kUnitOffset, log);
  ProbeUnit aside(world, "aside", 1110, 1100, kUnitOffset, log);  // 110 from her, beside the wedge
  ProbeUnit far(world, "far", 1000, 800, kUnitOffset, log);       // in the wedge, 300 from her
  list().draw(screen);
  EXPECT_EQ(log, (Log{"seen shadow", "seen body"}));
}

TEST_F(DrawListFrame, ShadowSettingChoosesTheShadowBlendAndBodiesAreDrawnPlain) {
  struct Case {
    const char* name;
    int shadow;
    std::uint32_t shadowPixel;
  };
  const Case cases[] = {
      {"Shadow on: subtracted from white", 1, 0xBFBFBF},
      {"Shadow off: painted as it is", 0, 0x404040},
  };
  GreyPainter painter(world, 1000, 800);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Config::instance().shadow = c.shadow;
    SetBlendMode(platform::BlendMode::None, 255);
    ClearScreen();
    DrawRectangleShape(0, 0, 50, 30, 0xFFFFFF, 1);
    list().draw(screen);
    FlipScreen();
    const std::vector<std::uint32_t>& frame = host_.lastFrame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    EXPECT_EQ(frame[15 * 640 + 15] & 0xFFFFFFu, c.shadowPixel);
    EXPECT_EQ(frame[15 * 640 + 35] & 0xFFFFFFu, 0x404040u);
  }
}

TEST_F(DrawListFrame, RemovingAUnitThatIsNotInTheListThrowsHogehoge) {
  ProbeUnit a(world, "a", 1000, 700, kUnitOffset, log);
  ProbeUnit b(world, "b", 1000, 800, kUnitOffset, log);
  ProbeUnit c(world, "c", 1000, 900, kUnitOffset, log);
  auto expectHogehoge = [](const std::function<void()>& act) {
    try {
      act();
      ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
      EXPECT_STREQ(e.what(), "hogehoge");
    }
  };

  list().remove(b);
  EXPECT_EQ(list().entries(), (std::vector<DrawUnit*>{&a, &c}));
  expectHogehoge([&] { list().remove(b); });
  EXPECT_EQ(list().entries(), (std::vector<DrawUnit*>{&a, &c}));
  DrawList other;
  expectHogehoge([&] { other.remove(a); });
  list().add(b);  // its destructor removes it
}

}  // namespace

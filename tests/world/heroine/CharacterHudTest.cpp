// The status display: the HP bar's three regimes, the EXP percent, and where
// the bars and the growing HP frame land on the screen, drawn on the headless
// host with stand-in pictures. The equipment pose tables are spot-checked
// here too, since only the heroine's drawing reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/FontCache.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "platform/render/Image.h"
#include "tests/world/FloorWorldFixture.h"
#include "world/heroine/CharacterHud.h"
#include "world/heroine/EquipPose.h"

namespace {

TEST(CharacterHud, TheHpBarIsShortestBelow74MaxHpAndLongestFrom350) {
  struct Case {
    double hp;
    int maxHp;
    HpBar bar;
  };
  const Case cases[] = {
      {15, 30, {74, 37}},     {30, 30, {74, 74}},       {1, 73, {74, 1}},       {72.9, 73, {74, 73}},
      {74, 74, {74, 74}},     {120.7, 200, {200, 120}}, {349, 349, {349, 349}}, {175, 350, {350, 175}},
      {500, 500, {350, 350}}, {1, 1000, {350, 0}},      {0, 0, {74, 0}},        {5, -3, {74, 0}},
      // A fallen heroine: empty, however deep the blow went.
      {-50, 30, {74, 0}},     {-2147483648.0, 1, {74, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hpBarFor(c.hp, c.maxHp), c.bar) << c.hp << "/" << c.maxHp;
  }
}

TEST(CharacterHud, TheExpPercentIsRoundedDown) {
  EXPECT_EQ(expPercent(5, 21), 23);
  EXPECT_EQ(expPercent(0, 10), 0);
  EXPECT_EQ(expPercent(9, 10), 90);
  EXPECT_EQ(expPercent(7, 0), 0) << "no threshold, no division";
  EXPECT_EQ(expPercent(2000000000, 2052663989), 97) << "times 100 past the int range";
}

TEST(EquipPose, TablesHoldTheirRowsAsGiven) {
  const EquipPose& weapon = weaponPoseTable()[0][0];
  EXPECT_EQ((std::vector<int>{weapon.order, weapon.cell, weapon.dx, weapon.dy, weapon.angle, weapon.flip}),
            (std::vector<int>{0, 0, -12, -26, 158, 1}));
  const EquipPose& swing = weaponPoseTable()[9][1];
  EXPECT_EQ((std::vector<int>{swing.order, swing.cell, swing.dx, swing.dy, swing.angle, swing.flip}),
            (std::vector<int>{0, 3, 0, -20, -180, 0}));
  const EquipPose& shield = shieldPoseTable()[21][1];
  EXPECT_EQ((std::vector<int>{shield.order, shield.cell, shield.dx, shield.dy, shield.angle, shield.flip}),
            (std::vector<int>{0, 1, 14, -28, 180, 1}));
  const EquipPose& guard = shieldPoseTable()[11][1];
  EXPECT_EQ((std::vector<int>{guard.order, guard.cell, guard.dx, guard.dy, guard.angle, guard.flip}),
            (std::vector<int>{0, 1, 13, -21, -160, 1}));
}

// Stand-in pictures: small grey frame and face in the corner, a grey gauge,
// and an HP frame whose four cells are only a grey band two pixels high
// (black, the transparent colour, below it), so that the bar under the frame
// shows.
class HudDraw : public HeadlessPlatformFixture {
 protected:
  static constexpr std::uint32_t kGrey = 0x808080;

  void SetUp() override {
    HeadlessPlatformFixture::SetUp();
    if (HasFatalFailure()) return;
    writeGreyPicture(AssetId::HudFrame, 8, 8);
    writeGreyPicture(AssetId::HeroineFace, 8, 8);
    writeGreyPicture(AssetId::Gauge, 4, 6);
    const std::string path = resource(AssetId::HpFrame).path;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<std::uint32_t> pixels(256 * 64, 0xFF000000u);
    for (int i = 0; i < 2 * 256; ++i) pixels[static_cast<std::size_t>(i)] = 0xFF000000u | kGrey;
    ASSERT_TRUE(platform::writePng(path, pixels.data(), 256, 64));
  }

  void draw(CharacterHud& hud, const HudValues& values) {
    ClearScreen();
    hud.draw(screen, values);
    FlipScreen();
  }
  std::uint32_t pixel(int x, int y) const {
    return host_.lastFrame()[static_cast<std::size_t>(y * screen.width + x)] & 0xFFFFFFu;
  }
  // The first and one past the last column of row y whose pixels pass `test`.
  template <typename Test>
  std::pair<int, int> span(int y, Test test) const {
    int first = -1;
    int end = -1;
    for (int x = 0; x < screen.width; ++x) {
      if (!test(pixel(x, y))) continue;
      if (first < 0) first = x;
      end = x + 1;
    }
    return {first, end};
  }

  ScreenContext screen;
};

// The gauges are told apart by their tints: TP yellowish, HP bluish.
bool yellowish(std::uint32_t p) { return ScreenContext::blue(p) < ScreenContext::red(p); }
bool bluish(std::uint32_t p) { return ScreenContext::blue(p) > ScreenContext::red(p); }

TEST_F(HudDraw, TheGaugesLandWherePlacedAndTheHpFrameGrowsWithMaxHp) {
  struct Case {
    double hp;
    int maxHp;
    double tp;
    int barLength, fill, tpWidth;
  };
  CharacterHud hud;
  for (const Case& c :
       {Case{15, 30, 50, 74, 37, 50}, Case{120, 200, 100, 200, 120, 101}, Case{500, 500, 0, 350, 350, 0}}) {
    HudValues values;
    values.hp = c.hp;
    values.maxHp = c.maxHp;
    values.tp = c.tp;
    values.level = 3;
    values.dungeonName = "テスト";
    values.floor = 2;
    draw(hud, values);

    const auto frame = span(15, [](std::uint32_t p) { return p != 0; });
    EXPECT_EQ(frame.first, 120) << c.maxHp;
    EXPECT_EQ(frame.second, c.barLength + 238) << c.maxHp << ": the frame's right end follows the bar";
    for (int x = frame.first; x < frame.second; ++x) {
      ASSERT_NE(pixel(x, 16), 0u) << c.maxHp << ": a gap in the frame at " << x;
    }

    EXPECT_EQ(span(39, bluish), (std::pair<int, int>{150, 150 + c.fill})) << c.maxHp;
    EXPECT_EQ(span(44, bluish), (std::pair<int, int>{150, 150 + c.fill})) << "the gauge's own height";
    EXPECT_EQ(span(45, bluish).first, -1);
    const std::pair<int, int> tp =
        c.tpWidth > 0 ? std::pair<int, int>{113, 113 + c.tpWidth} : std::pair<int, int>{-1, -1};
    EXPECT_EQ(span(81, yellowish), tp) << c.tp;
    EXPECT_EQ(pixel(5, 5), kGrey) << "the face";
    EXPECT_EQ(screen.currentBright, screen.baseBright) << "the brightness back to the base";
  }
  EXPECT_EQ(hud.frame.entry, &resource(AssetId::HudFrame));
  EXPECT_EQ(hud.face.entry, &resource(AssetId::HeroineFace));
}

TEST_F(HudDraw, PicturesAndTheFontAreHeldFromTheFirstDrawUntilReleased) {
  const int fonts = FontCache::refCount(CharacterHud::kFontSize);
  {
    CharacterHud hud;
    EXPECT_FALSE(hud.gauge.loaded) << "nothing before the first draw";
    draw(hud, HudValues{});
    EXPECT_TRUE(hud.frame.loaded && hud.face.loaded && hud.hpFrame.loaded && hud.gauge.loaded);
    EXPECT_EQ(hud.hpFrame.count, 4);
    EXPECT_EQ(FontCache::refCount(CharacterHud::kFontSize), fonts + 1);
    draw(hud, HudValues{});
    EXPECT_EQ(FontCache::refCount(CharacterHud::kFontSize), fonts + 1) << "held once";

    hud.release();
    EXPECT_FALSE(hud.frame.loaded || hud.face.loaded || hud.hpFrame.loaded || hud.gauge.loaded);
    EXPECT_EQ(FontCache::refCount(CharacterHud::kFontSize), fonts);
    hud.release();
    EXPECT_EQ(FontCache::refCount(CharacterHud::kFontSize), fonts) << "a second release lets go of nothing";

    draw(hud, HudValues{});
    EXPECT_TRUE(hud.gauge.loaded) << "drawn again, loaded again";
  }
  EXPECT_EQ(FontCache::refCount(CharacterHud::kFontSize), fonts) << "the destructor releases";
}

}  // namespace

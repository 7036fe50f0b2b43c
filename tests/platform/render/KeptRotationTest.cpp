// A turned picture painted from its kept pixels must give the very bytes of
// drawing it in full, frame after frame, whatever lies beneath it.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/Image.h"
#include "platform/render/KeptRotation.h"
#include "support/Constants.h"

namespace {

using platform::BlendMode;
using platform::Canvas;
using platform::KeptRotation;

// Straight alpha 0xAARRGGBB texels with every kind of edge: see-through,
// keyed black, faint, half, nearly and fully opaque, and dark colours that
// premultiply to black.
std::shared_ptr<platform::Image> mixedPicture() {
  // Fills the picture row by row, so texel (x, y) lands at index y * width + x, as prepare
  // expects.
  auto image = std::make_shared<platform::Image>();
  image->width = 23;
  image->height = 17;
  const std::uint32_t alphas[] = {0, 1, 60, 128, 200, 254, 255, 255, 255};
  for (int y = 0; y < image->height; ++y) {
    for (int x = 0; x < image->width; ++x) {
      // Index (x*7 + y*3) % 9 walks the alpha list so that neighbours differ; for example x=1,y=0
      // gives 7 (alpha 255) and x=0,y=1 gives 3 (alpha 128).
      const std::uint32_t a = alphas[static_cast<std::size_t>(x * 7 + y * 3) % std::size(alphas)];
      // Multiplying by 0x010307 spreads one small number over all three channels; for example
      // x=1,y=0 gives 11 * 0x010307 = 0x0B214D, and the mask drops any carry into the alpha byte.
      std::uint32_t rgb = static_cast<std::uint32_t>(x * 11 + y * 5) * 0x010307u & 0xFFFFFFu;
      if ((x + y) % 5 == 0) rgb = 0;          // the colour key
      // Runs after the key line, so where both conditions hold the texel becomes 0x000001, not the
      // key.
      if ((x * y) % 7 == 3) rgb = 0x000001u;  // premultiplies to black
      image->pixels.push_back(a << 24 | rgb);
    }
  }
  // Called only after every texel is pushed, so the keyed and opaque texels it builds cover the
  // whole picture.
  image->prepare();
  return image;
}

// Something different under every pixel, so that a wrong mix shows.
void paintBackground(Canvas& canvas) {
  std::uint32_t* p = canvas.pixels();
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(Canvas::kWidth * Canvas::kHeight); ++i) {
    // Knuth's multiplicative hash constant, then an xor-shift to fold the high bits down, gives
    // neighbouring pixels unrelated colours; the mask leaves the top byte zero.
    std::uint32_t h = i * 2654435761u;
    h ^= h >> 13;
    p[i] = h & 0xFFFFFFu;
  }
}

// Holds the arguments of drawRotated and the canvas settings; bright sets all three channels to
// one value.
struct Pose {
  double x, y, cx, cy, scale, angle;
  bool transparent, mirror, bilinear;
  int bright;
};

// Draws the same pose three frames running, each over a fresh background,
// and compares every frame with the full draw.
void expectSameAsFullDraw(const platform::TextureView& view, const Pose& pose, bool expectKept) {
  // The reference frame is drawn once with the canvas's own drawRotated, with the same bilinear
  // and brightness settings as the kept draws.
  Canvas full;
  paintBackground(full);
  full.setBilinear(pose.bilinear);
  full.setBrightness(pose.bright, pose.bright, pose.bright);
  full.drawRotated(view, pose.x, pose.y, pose.cx, pose.cy, pose.scale, pose.angle, pose.transparent, pose.mirror);

  // One KeptRotation lives across all three frames, so later frames can be painted from what
  // earlier ones kept.
  KeptRotation kept;
  KeptRotation::Draw draw;
  // Each Draw field must match the pose given to the full draw, or the comparison would set two
  // different draws side by side.
  draw.image = view.image;
  draw.viewX = view.x;
  draw.viewY = view.y;
  draw.viewW = view.w;
  draw.viewH = view.h;
  draw.x = pose.x;
  draw.y = pose.y;
  draw.cx = pose.cx;
  draw.cy = pose.cy;
  draw.scale = pose.scale;
  draw.angle = pose.angle;
  draw.transparent = pose.transparent;
  draw.mirror = pose.mirror;
  draw.bilinear = pose.bilinear;
  draw.brightR = draw.brightG = draw.brightB = pose.bright;
  for (int frame = 0; frame < 3; ++frame) {
    // A new canvas with the same background each frame, so nothing left on the canvas by one frame
    // can hide a wrong mix in the next.
    Canvas canvas;
    paintBackground(canvas);
    canvas.setBilinear(pose.bilinear);
    canvas.setBrightness(pose.bright, pose.bright, pose.bright);
    kept.draw(canvas, view, draw);
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    int differences = 0;
    for (int y = 0; y < Canvas::kHeight; ++y) {
      for (int x = 0; x < Canvas::kWidth; ++x) {
        // Every differing pixel is counted, but only the first three are reported.
        if (canvas.pixel(x, y) != full.pixel(x, y) && differences++ < 3) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << canvas.pixel(x, y) << " instead of "
                        << full.pixel(x, y);
        }
      }
    }
    // Stops at the first frame that differs, as later frames would repeat its failures.
    ASSERT_EQ(differences, 0);
  }
  // Checked after the third frame, once the draw has repeated twice.
  EXPECT_EQ(kept.keeps(), expectKept);
}

TEST(KeptRotation, RepeatedDrawsGiveTheFullDrawsBytes) {
  const auto image = mixedPicture();
  const platform::TextureView whole{image.get(), 0, 0, image->width, image->height};
  // A 12x9 sub-rectangle starting at texel (4,3), so source offsets inside the picture are
  // exercised too.
  const platform::TextureView cell{image.get(), 4, 3, 12, 9};
  struct Case {
    const platform::TextureView* view;
    Pose pose;
  };
  // Covers zero, negative and beyond-full-turn angles, scales below and above one, mirroring,
  // opaque drawing, nearest sampling and reduced brightness; each case is expected to end up kept.
  const Case cases[] = {
      {&whole, {100, 100, 11, 8, 1.0, 0.0, true, false, true, 255}},
      {&whole, {100, 100, 11, 8, 1.0, 0.3, true, false, true, 255}},
      {&whole, {100, 100, 11, 8, 1.0, -2.02, false, false, true, 255}},
      {&whole, {321, 200, 0, 0, 3.5, kPi / 4, true, true, true, 255}},
      {&whole, {50, 60, 11, 8, 2.0, 1.0, true, false, false, 255}},
      {&whole, {200, 150, 11, 8, 1.7, 2 * kPi - 0.02, true, false, true, 128}},
      {&whole, {200, 150, 11, 8, 0.6, 4.0, false, true, true, 40}},
      {&cell, {300, 300, 6, 4, 4.0, 0.77, true, false, true, 255}},
      // Partly off the frame at every edge.
      {&whole, {2, 3, 11, 8, 5.0, 0.5, true, false, true, 255}},
      {&whole, {637, 478, 11, 8, 5.0, -0.5, true, false, true, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.pose.angle << " scale " << c.pose.scale << " at " << c.pose.x
                                    << "," << c.pose.y);
    expectSameAsFullDraw(*c.view, c.pose, true);
  }
}

// The minimap's ring over the whole turn, as the dungeon draws it.
TEST(KeptRotation, TheMinimapRingMatchesAtEveryTurn) {
  const auto ring = platform::decodeImageFile(std::string(GAME_DIR_PATH) + "/Gfx/Map/miniMapCircle.png");
  ASSERT_NE(ring, nullptr);
  const platform::TextureView view{ring.get(), 0, 0, ring->width, ring->height};
  // Steps 0, 7, ..., 308 give 45 yaws from 0 to 6.16 radians, most of a full turn.
  for (int step = 0; step < 315; step += 7) {
    const double yaw = step * 0.02;
    SCOPED_TRACE(testing::Message() << "yaw " << yaw);
    // Turns about the ring's centre, by the negated yaw.
    expectSameAsFullDraw(view, {550, 280, ring->width / 2.0, ring->height / 2.0, 1.0, -yaw, true, false, true, 255},
                         true);
  }
}

TEST(KeptRotation, AChangedDrawIsDrawnInFullAndKeptOnceItRepeats) {
  const auto image = mixedPicture();
  const platform::TextureView view{image.get(), 0, 0, image->width, image->height};
  KeptRotation kept;
  KeptRotation::Draw draw;
  draw.image = image.get();
  draw.viewW = image->width;
  draw.viewH = image->height;
  draw.x = 320;
  draw.y = 240;
  draw.cx = 11;
  draw.cy = 8;
  draw.scale = 3;
  draw.transparent = true;
  draw.bilinear = true;
  const auto frame = [&](double angle, BlendMode mode) {
    draw.angle = angle;
    draw.blend = mode;
    Canvas canvas;
    paintBackground(canvas);
    canvas.setBilinear(true);
    canvas.setBlend(mode, 255);
    // The reference starts as a copy of the canvas after its background and blend setup, so both
    // draws begin from identical bytes and settings.
    Canvas full = canvas;
    full.drawRotated(view, draw.x, draw.y, draw.cx, draw.cy, draw.scale, angle, true, false);
    kept.draw(canvas, view, draw);
    EXPECT_TRUE(std::equal(canvas.pixels(), canvas.pixels() + Canvas::kWidth * Canvas::kHeight, full.pixels()))
        << "angle " << angle;
    // Reports whether a draw is kept after this frame, for the step table to check.
    return kept.keeps();
  };
  struct Step {
    double angle;
    BlendMode mode;
    bool keptAfter;
  };
  // The first frame is drawn in full and not yet kept; the same angle and mode repeated make it
  // kept.
  const Step steps[] = {
      {0.1, BlendMode::None, false},  {0.1, BlendMode::None, true},  {0.1, BlendMode::None, true},
      // Turning: each frame differs from the last, drawn in full.
      {0.12, BlendMode::None, true},  {0.14, BlendMode::None, true}, {0.14, BlendMode::None, true},
      // Blending modes are never kept.
      {0.14, BlendMode::Add, true},   {0.14, BlendMode::Add, true},  {0.14, BlendMode::Alpha, true},
      {0.14, BlendMode::None, true},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(frame(s.angle, s.mode), s.keptAfter) << "angle " << s.angle;
  }
  // After clear nothing is kept, whatever the steps left behind.
  kept.clear();
  EXPECT_FALSE(kept.keeps());
}

}  // namespace

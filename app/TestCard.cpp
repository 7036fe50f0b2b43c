/*
 * Runs a frame loop that exercises the drawing layer: a tiled floor turned about its centre and
 * tilted into depth with fog in the vertex colours, colour-keyed, stretched, rotated and mirrored
 * sprites, several blend modes over shapes, and text in two fonts. runTestCard binds the host,
 * starts the platform and loads every picture into one Pictures record. Each frame it then
 * advances the View's yaw and calls the floor, sprite, blend and text helpers in that order before
 * flipping.
 */
#include "app/TestCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace {

constexpr int kFloorTiles = 12;
constexpr int kTile = 64;
// The tilt of the view. Its sine (about -0.83) turns distance ahead into depth, and its cosine
// (about 0.56) turns it into rise up the screen.
constexpr double kPitch = -5.0 * std::numbers::pi / 16.0;
constexpr double kFarDistance = 800.0;
constexpr int kWindowed = 1;

// Handles start at -1, the value the load check in runTestCard treats as a failed load.
struct Pictures {
  int floor = -1;
  int gem = -1;
  int arrow = -1;
  int glow = -1;
  int font = -1;
  int smallFont = -1;
};

// The camera of the floor view: a ground point the view turns about.
struct View {
  // The view starts over the floor's centre, 12 × 64 / 2 = 384 on each axis.
  double x = kFloorTiles * kTile / 2.0;
  double y = kFloorTiles * kTile / 2.0;
  double yaw = 0.0;

  // Fills the vertex's screen position (unscaled x, upward y, depth).
  void place(PolygonVertex& out, double wx, double wy) const {
    // The offset is turned by yaw into an across part a and an along part t. Only t is tilted, so
    // a point ahead (t > 0) gets a negative depth and sits higher than row 240.
    const double dx = wx - x;
    const double dy = wy - y;
    const double a = std::cos(yaw) * dx + std::sin(yaw) * dy;
    const double t = std::cos(yaw) * dy - std::sin(yaw) * dx;
    const double depth = std::sin(kPitch) * t;
    const double drop = std::cos(kPitch) * t;
    out.x = static_cast<float>(320.0 + a);
    out.y = static_cast<float>(480.0 - (240.0 + drop));
    out.z = static_cast<float>(depth);
    // Fog: full at depth -420, black at the far distance.
    const int shade = std::clamp(static_cast<int>(255.0 - (depth + 420.0) * 255.0 / (kFarDistance + 420.0)), 0, 255);
    out.r = out.g = out.b = static_cast<std::uint8_t>(shade);
    out.a = 255;
  }
};

void drawFloor(const View& view, int floor) {
  // Six corners make two triangles. Each pair is both the texture coordinate and the tile offset,
  // so every tile shows the whole floor picture once.
  static constexpr float kCornerU[6] = {0, 1, 0, 1, 0, 1};
  static constexpr float kCornerV[6] = {0, 0, 1, 1, 1, 0};
  PolygonVertex quad[6];
  for (int row = 0; row < kFloorTiles; ++row) {
    for (int col = 0; col < kFloorTiles; ++col) {
      for (int i = 0; i < 6; ++i) {
        quad[i].u = kCornerU[i];
        quad[i].v = kCornerV[i];
        view.place(quad[i], (col + kCornerU[i]) * kTile, (row + kCornerV[i]) * kTile);
      }
      DrawImageTriangles(quad, 2, floor, 0);
    }
  }
}

void drawSprites(const Pictures& p, int frame) {
  SetBlendMode(0, 255);
  // Colour-keyed sprites at several sizes, as units stand at several depths.
  for (int i = 0; i < 4; ++i) {
    // Sizes 24, 40, 56 and 72, stepping right and up the screen.
    const int size = 24 + i * 16;
    const int x = 380 + i * 60;
    const int y = 300 - i * 30;
    DrawImageStretched(x, y, x + size, y + size, p.gem, 1);
  }
  // The same gem without its colour key shows its black box.
  DrawImage(40, 380, p.gem, 0);
  // An arrow turning about its tail, and a mirrored one.
  DrawImageRotated(140, 410, 0, 16, 1.0, frame * 0.03, p.arrow, 1, 0);
  // A left edge of 300 past a right edge of 236 mirrors the 64-wide arrow.
  DrawImageStretched(300, 390, 236, 422, p.arrow, 1);
}

void drawBlendModes(const Pictures& p, int frame) {
  // The pulse runs from 0 to 1 and back every 2π / 0.05 ≈ 126 frames.
  const double pulse = 0.5 + 0.5 * std::sin(frame * 0.05);
  SetBlendMode(2, static_cast<int>(255 * pulse));
  for (int i = 0; i < 3; ++i) DrawImage(420 + i * 50, 120, p.glow, 1);
  SetBlendMode(1, 128);
  DrawRectangleShape(20, 60, 220, 140, MakeScreenColor(40, 80, 200), 1);
  SetBlendMode(3, 96);
  DrawCircleShape(550, 280, 63, MakeScreenColor(64, 64, 64), 1);
  // Back to mode 0 at 255, so the second pass over the same rectangle and the shapes after it are
  // drawn at full strength.
  SetBlendMode(0, 255);
  DrawRectangleShape(20, 60, 220, 140, MakeScreenColor(255, 255, 255), 0);
  DrawLineShape(20, 150, 220, 170, MakeScreenColor(255, 80, 80), 1);
  DrawTriangleShape(240, 60, 300, 140, 240, 140, MakeScreenColor(80, 255, 120), 0);
}

void drawText(const Pictures& p) {
  DrawTextWithFont(28, 72, "テストカード", MakeScreenColor(255, 255, 255), p.font, 0, 0);
  DrawTextWithFont(28, 104, "ダンジョンの床と光", MakeScreenColor(255, 230, 140), p.smallFont, 0, 0);
  DrawTextWithFont(8, 8, "Esc でおわる", MakeScreenColor(200, 200, 200), p.smallFont, 0, 0);
}

}  // namespace

// Returns -1 when the platform cannot start, 1 when a picture fails to load (after ending the
// platform), and 0 after the loop.
int runTestCard(platform::Host& host) {
  platformUseHost(&host);
  ChangeWindowMode(kWindowed);
  SetWindowCaption("くるみるた ver 1.02");
  if (StartDxLib() == -1) return -1;
  SetFlipVSyncWait(1);
  // Black is the transparent colour that the sprites' colour key relies on.
  SetTransparentColor(0, 0, 0);
  SetSamplingFilter(1);

  Pictures p;
  p.floor = LoadImageToHandle("testcard/floor.png", 0);
  p.gem = LoadImageToHandle("testcard/gem.png", 0);
  p.arrow = LoadImageToHandle("testcard/arrow.png", 0);
  p.glow = LoadImageToHandle("testcard/glow.png", 0);
  p.font = CreateFontToHandle(nullptr, 24, -1, -1, -1, -1, 0, -1, -1);
  p.smallFont = CreateFontToHandle(nullptr, 16, -1, -1, -1, -1, 0, -1, -1);
  if (p.floor == -1 || p.gem == -1 || p.arrow == -1 || p.glow == -1) {
    std::fprintf(stderr, "the test card's pictures are missing from testcard/: rebuild the game folder\n");
    EndDxLib();
    return 1;
  }

  View view;
  int frame = 0;
  const int start = GetMillisecondCount(0);
  while (!IsKeyPressed(platform::key::Escape) && ProcessMessage() == 0) {
    // Yaw grows by 0.01 radians a frame, so a full turn takes about 628 frames.
    view.yaw = frame * 0.01;
    ClearScreen();
    SetBlendMode(0, 255);
    SetDrawBrightness(255, 255, 255);
    drawFloor(view, p.floor);
    drawSprites(p, frame);
    drawBlendModes(p, frame);
    drawText(p);
    FlipScreen();
    ++frame;
    // Keep 60 frames a second against the clock, without drifting.
    const int due = start + frame * 1000 / 60;
    const int now = GetMillisecondCount(0);
    if (due > now) WaitMilliseconds(due - now);
  }
  DeleteFontHandle(p.font);
  DeleteFontHandle(p.smallFont);
  EndDxLib();
  return 0;
}

#include "scenes/ModeTestCard.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "frame/FontCache.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

namespace {

constexpr int kFloorTiles = 12;
constexpr int kTile = 64;
constexpr double kPitch = -5.0 * std::numbers::pi / 16.0;
constexpr int kTitleFont = 24;
constexpr int kLabelFont = 16;

int loadPicture(const char* path) {
  const int handle = LoadImageToHandle(path, 0);
  if (handle == -1) throw std::runtime_error(std::string("missing picture ") + path + ": rebuild the game folder");
  return handle;
}

// Fills a vertex of the floor: its view position (unscaled x, upward y,
// depth) and its fog shade, full at depth -420 and black at the far distance.
void placeOnFloor(const ScreenContext& screen, PolygonVertex& out, double wx, double wy) {
  const Camera& c = screen.camera;
  const double dx = wx - c.x;
  const double dy = wy - c.y;
  const double a = c.cosYaw * dx + c.sinYaw * dy;
  const double t = c.cosYaw * dy - c.sinYaw * dx;
  const double depth = c.sinPitch * t;
  const double drop = c.cosPitch * t;
  out.x = static_cast<float>(screen.centerX + a);
  out.y = static_cast<float>(screen.height - (screen.centerY + drop));
  out.z = static_cast<float>(depth);
  const double far = screen.farDistance + 420.0;
  const int shade = std::clamp(static_cast<int>(255.0 - (depth + 420.0) * 255.0 / far), 0, 255);
  out.r = out.g = out.b = static_cast<std::uint8_t>(shade);
  out.a = 255;
}

}  // namespace

ModeTestCard::ModeTestCard(ScreenContext& screen) : screen_(screen) { enter(); }

ModeTestCard::~ModeTestCard() { leave(); }

void ModeTestCard::enter() {
  if (entered_) return;
  entered_ = true;
  floor_ = loadPicture("testcard/floor.png");
  gem_ = loadPicture("testcard/gem.png");
  arrow_ = loadPicture("testcard/arrow.png");
  glow_ = loadPicture("testcard/glow.png");
  FontCache::acquire(kTitleFont);
  FontCache::acquire(kLabelFont);
  screen_.camera.setAngles(0.0, kPitch);
  screen_.camera.setPosition(kFloorTiles * kTile / 2.0, kFloorTiles * kTile / 2.0);
}

void ModeTestCard::leave() {
  if (!entered_) return;
  entered_ = false;
  for (int handle : {floor_, gem_, arrow_, glow_}) DeleteImageHandle(handle, 0);
  FontCache::release(kTitleFont);
  FontCache::release(kLabelFont);
}

int ModeTestCard::update() {
  ++frame_;
  screen_.camera.setAngles(frame_ * 0.01, kPitch);
  return 0;
}

void ModeTestCard::draw() {
  ClearScreen();
  SetBlendMode(0, 255);
  screen_.resetBright();

  static constexpr float kCornerU[6] = {0, 1, 0, 1, 0, 1};
  static constexpr float kCornerV[6] = {0, 0, 1, 1, 1, 0};
  PolygonVertex quad[6];
  for (int row = 0; row < kFloorTiles; ++row) {
    for (int col = 0; col < kFloorTiles; ++col) {
      for (int i = 0; i < 6; ++i) {
        quad[i].u = kCornerU[i];
        quad[i].v = kCornerV[i];
        placeOnFloor(screen_, quad[i], (col + kCornerU[i]) * kTile, (row + kCornerV[i]) * kTile);
      }
      DrawImageTriangles(quad, 2, floor_, 0);
    }
  }

  // Colour-keyed sprites at several sizes, as units stand at several depths;
  // the same gem without its key shows its black box.
  for (int i = 0; i < 4; ++i) {
    const int size = 24 + i * 16;
    const int x = 380 + i * 60;
    const int y = 300 - i * 30;
    DrawImageStretched(x, y, x + size, y + size, gem_, 1);
  }
  DrawImage(40, 380, gem_, 0);
  DrawImageRotated(140, 410, 0, 16, 1.0, frame_ * 0.03, arrow_, 1, 0);
  DrawImageStretched(300, 390, 236, 422, arrow_, 1);

  const double pulse = 0.5 + 0.5 * std::sin(frame_ * 0.05);
  SetBlendMode(2, static_cast<int>(255 * pulse));
  for (int i = 0; i < 3; ++i) DrawImage(420 + i * 50, 120, glow_, 1);
  SetBlendMode(1, 128);
  DrawRectangleShape(20, 60, 220, 140, MakeScreenColor(40, 80, 200), 1);
  SetBlendMode(3, 96);
  DrawCircleShape(550, 280, 63, MakeScreenColor(64, 64, 64), 1);
  SetBlendMode(0, 255);
  DrawRectangleShape(20, 60, 220, 140, MakeScreenColor(255, 255, 255), 0);
  DrawLineShape(20, 150, 220, 170, MakeScreenColor(255, 80, 80), 1);
  DrawTriangleShape(240, 60, 300, 140, 240, 140, MakeScreenColor(80, 255, 120), 0);

  DrawTextWithFont(28, 72, "テストカード", MakeScreenColor(255, 255, 255), FontCache::handle(kTitleFont), 0, 0);
  DrawTextWithFont(28, 104, "ダンジョンの床と光", MakeScreenColor(255, 230, 140), FontCache::handle(kLabelFont), 0,
                   0);
  DrawTextWithFont(8, 8, "Esc でおわる", MakeScreenColor(200, 200, 200), FontCache::handle(kLabelFont), 0, 0);
}

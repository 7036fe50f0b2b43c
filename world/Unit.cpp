#include "world/Unit.h"

#include <numbers>

#include "frame/DX_Texture.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/FloorMap.h"
#include "world/World.h"

namespace {

// The sprite's anchor sits this far above the chip's bottom edge: the feet.
constexpr int kFeetAboveBottom = 15;

}  // namespace

Unit::Unit(World& home, double startX, double startY, double bodyRadius)
    : world(home), x(startX), y(startY), radius(bodyRadius) {
  updateDepth();
  world.floorMap->drawList.add(*this);
}

// The world deletes its units before its floor map; a map already gone has
// taken its draw list with it.
Unit::~Unit() {
  if (world.floorMap != nullptr) world.floorMap->drawList.remove(*this);
}

// Without a camera (a world not yet shown) the key stays as it is.
void Unit::updateDepth() {
  if (world.camera != nullptr) depth = depthKeyAt(*world.camera, x, y, 0);
}

bool Unit::isVisible() const { return world.isVisibleOnFloor(x, y); }

void Unit::draw(ScreenContext& context) {
  SetBlendMode(platform::BlendMode::None, 255);
  context.resetBright();
  drawSprite(context);
}

void Unit::drawSprite(ScreenContext& context) {
  if (sprite == nullptr) return;
  constexpr double kPi = std::numbers::pi;
  // Four view directions; the sheet holds two views and the other two are
  // the same pictures mirrored.
  const double a = (facing + kPi + context.camera.yaw - kPi / 4) / (kPi / 2) + 0.6;
  const int dir = ((static_cast<int>(a) % 4) + 4) % 4;
  sprite->setChip(dir / 2, sprite->row);
  int w = 0;
  int h = 0;
  sprite->size(&w, &h);
  drawProjectedSprite(context, *sprite, w / 2, h - kFeetAboveBottom, dir % 2, x, y, 0.0, 1);
  context.resetBright();
}

void Unit::drawShadow(ScreenContext& context) {
  DX_Texture* shadow = world.unitShadow;
  if (!shadowShown || shadow == nullptr) return;
  const int w = shadow->width();
  const int h = shadow->height();
  drawOnGround(context, *shadow, x - w / 2, y - h / 2, 1);
}

#include "world/Unit.h"

#include <numbers>

#include "frame/DX_Texture.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "world/FloorMap.h"

DX_Texture* sharedUnitShadow = nullptr;

namespace {

// The sprite's anchor sits this far above the chip's bottom edge: the feet.
constexpr int kFeetAboveBottom = 15;

DrawList& currentDrawList() { return gameContext->floorMap->drawList; }

}  // namespace

Unit::Unit(double x, double y, double radius) : x(x), y(y), radius(radius) {
  updateDepth();
  currentDrawList().add(*this);
}

Unit::~Unit() { currentDrawList().remove(*this); }

void Unit::updateDepth() { depth = depthKeyAt(*gameContext->camera, x, y, 0); }

bool Unit::isVisible() const { return isVisibleOnFloor(x, y); }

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
  if (!shadowShown || sharedUnitShadow == nullptr) return;
  const int w = sharedUnitShadow->width();
  const int h = sharedUnitShadow->height();
  drawOnGround(context, *sharedUnitShadow, x - w / 2, y - h / 2, 1);
}

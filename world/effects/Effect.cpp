#include "world/effects/Effect.h"

#include "frame/DX_Texture.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"

bool Effect::update() {
  ++frame;
  return frame == lifetime;
}

void Effect::draw(ScreenContext&) {}

UnitEffect::UnitEffect(World& home, double atX, double atY, bool waitsWhileBlocked)
    : world(home), x(atX), y(atY), pausable(waitsWhileBlocked) {
  updateDepth();
  world.floorMap->drawList.add(*this);
}

// A floor map already gone has taken its draw list with it.
UnitEffect::~UnitEffect() {
  if (world.floorMap != nullptr) world.floorMap->drawList.remove(*this);
}

// Without a camera (a world not yet shown) the key stays as it is.
void UnitEffect::updateDepth() {
  if (world.camera != nullptr) depth = depthKeyAt(*world.camera, x, y, kDepthOffset);
}

bool UnitEffect::isVisible() const { return world.isVisibleOnFloor(x, y); }

void UnitEffect::draw(ScreenContext& context) {
  if (sprite == nullptr) return;
  SetBlendMode(platform::BlendMode::Add, 255);
  int w = 0;
  int h = 0;
  sprite->size(&w, &h);
  drawProjectedSprite(context, *sprite, w / 2, h - height, 0, x, y, 0.0, 1);
}

void UnitEffect::drawShadow(ScreenContext&) {}

bool UnitEffect::update() {
  ++frame;
  return frame == lifetime;
}

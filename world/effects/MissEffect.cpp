/*
 * A miss-sign map effect that owns its picture and lives 32 frames. The file also holds the
 * drawing routine it shares with the level-up sign, which makes the sign rise.
 */
#include "world/effects/MissEffect.h"

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

MissEffect::MissEffect(World& home, double atX, double atY) : UnitEffect(home, atX, atY, false) {
  picture.load(resource(AssetId::MissEffect));
  sprite = &picture;
  lifetime = kLifetime;
  height = 0;
}

MissEffect::~MissEffect() { picture.unload(); }

void MissEffect::draw(ScreenContext& context) { drawRisingSign(context, *this); }

// For a picture 32 pixels high on frame 10: 32 + 32 + 10 = 74, so the bottom edge sits 42 pixels
// above the ground point.
int risingSignAnchorRow(int pictureHeight, int frame) { return pictureHeight + 32 + frame; }

void drawRisingSign(ScreenContext& context, UnitEffect& sign) {
  if (sign.sprite == nullptr) return;
  SetBlendMode(platform::BlendMode::None, 255);
  context.resetBright();
  int w = 0;
  int h = 0;
  sign.sprite->size(&w, &h);
  drawProjectedSprite(context, *sign.sprite, w / 2, risingSignAnchorRow(h, sign.frame), 0, sign.x, sign.y,
                      0.0, 1);
}

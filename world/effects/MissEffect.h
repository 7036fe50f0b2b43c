// The "miss" sign over a unit that an attack missed, rising one pixel a frame
// for 32 frames without fading. The level-up sign (LvUpEffect) is drawn the
// same way, by `drawRisingSign`.
#pragma once

#include "frame/DX_Texture.h"
#include "world/effects/Effect.h"

class MissEffect : public UnitEffect {
 public:
  static constexpr int kLifetime = 32;

  MissEffect(World& world, double x, double y);
  ~MissEffect() override;

  void draw(ScreenContext& context) override;

  DX_Texture picture;
};

// The picture's row that lies on the ground point on frame `frame` of a
// rising sign `pictureHeight` pixels high: the bottom edge starts 32 pixels
// above the point and rises a pixel a frame.
int risingSignAnchorRow(int pictureHeight, int frame);
// Opaque blending, the base brightness, the sprite's risingSignAnchorRow on
// the effect's ground point; nothing without a sprite.
void drawRisingSign(ScreenContext& context, UnitEffect& sign);

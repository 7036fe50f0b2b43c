// The hit spark: a short streak at a random turn, a little off the point
// struck, that stretches sideways while it flattens over 16 frames.
#pragma once

#include "frame/DX_Texture.h"
#include "world/effects/Effect.h"

class Slash : public UnitEffect {
 public:
  static constexpr int kLifetime = 16;

  // Draws the turn, then the offsets across and along the floor.
  Slash(World& world, double x, double y);
  ~Slash() override;

  void draw(ScreenContext& context) override;

  // The billboard's scales on the current frame: across 3f/L, up 3(1 - f/L).
  double scaleX() const;
  double scaleY() const;

  DX_Texture picture;
  // A multiple of pi/16, 0 to 2 pi.
  double angle = 0;
  // -16 to 16 pixels each.
  int offsetX = 0;
  int offsetY = 0;
};

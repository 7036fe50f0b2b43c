// A ring that grows from nothing to three times its size over 16 frames, at a
// random turn, flattened into an ellipse by a random tilt, and fading out in
// the last quarter of its life.
#pragma once

#include "frame/DX_Texture.h"
#include "world/effects/Effect.h"

class EfeRing : public UnitEffect {
 public:
  static constexpr int kLifetime = 16;
  // No change of brightness.
  static constexpr int kFullBright = 255;

  // Draws the turn, then the tilt.
  EfeRing(World& world, double x, double y);
  ~EfeRing() override;

  void draw(ScreenContext& context) override;

  // The billboard's scales on the current frame: 3 cos t f/L across and
  // 3 sin t f/L up.
  double scaleX() const;
  double scaleY() const;
  // The brightness drawn at: full, then (L - f) * 255 / (L / 4) in the last
  // quarter of the life.
  int brightness() const;

  DX_Texture picture;
  // A multiple of pi/16, 0 to 2 pi.
  double angle = 0;
  // The tilt t, 0 to pi/2 in steps of pi/64, kept as its cosine and sine.
  double tiltCos = 1;
  double tiltSin = 0;
};

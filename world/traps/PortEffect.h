// The stairs' glow: a column of light drawn among the units wherever the
// stairs stand. It belongs to the stairs, made and destroyed with them; it is
// never in the effect pool and nothing steps it.
#pragma once

#include "frame/DX_Texture.h"
#include "world/effects/Effect.h"

class PortEffect : public UnitEffect {
 public:
  // A unit at the same point stands this far behind the glow; an ordinary
  // map effect's key is 2 higher, so a spark over the stairs shows on top.
  static constexpr int kDepthOffset = 30;

  PortEffect(World& home, double atX, double atY);
  ~PortEffect() override;

  void updateDepth() override;
  // Loads the picture at the first draw.
  void draw(ScreenContext& context) override;

  DX_Texture picture;
};

// The level-up sign over the heroine: drawn as the miss sign, rising one
// pixel a frame for 32 frames.
#pragma once

#include "frame/DX_Texture.h"
#include "world/effects/Effect.h"

class LvUpEffect : public UnitEffect {
 public:
  static constexpr int kLifetime = 32;

  LvUpEffect(World& world, double x, double y);
  ~LvUpEffect() override;

  void draw(ScreenContext& context) override;

  DX_Texture picture;
};

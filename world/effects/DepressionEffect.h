// The depression trap's picture: two darkening columns (subtractive) that
// stretch downward, the second four times as fast, deepening and lifting
// once over the effect's life. It strikes late, on frame 40.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class DepressionEffect : public AttackEffect {
 public:
  static constexpr int kHitFrame = 40;
  static constexpr int kLifetime = 50;
  static constexpr int kHeight = 180;

  DepressionEffect(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
                   std::shared_ptr<AttackDataList> attack);
  ~DepressionEffect() override;

  void draw(ScreenContext& context) override;
  // sin(frame pi / lifetime) at 64: the subtractive strength.
  int strength() const;

  DX_Texture picture;
};

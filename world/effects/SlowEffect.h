// The decelerator trap's picture: drawn as the booster's, but sinking four
// pixels a frame.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class SlowEffect : public AttackEffect {
 public:
  static constexpr int kHitFrame = 4;
  static constexpr int kLifetime = 30;
  static constexpr int kHeight = 270;

  SlowEffect(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
             std::shared_ptr<AttackDataList> attack);
  ~SlowEffect() override;

  void draw(ScreenContext& context) override;

  DX_Texture picture;
};

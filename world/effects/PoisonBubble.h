// The poison swamp's bubbles: an attack effect that plays its sheet of
// bubbles, one cell every four frames, and strikes late, on frame 40.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class PoisonBubble : public AttackEffect {
 public:
  static constexpr int kHitFrame = 40;
  static constexpr int kLifetime = 44;

  PoisonBubble(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
               std::shared_ptr<AttackDataList> attack);
  ~PoisonBubble() override;

  // As the explosion's: cell frame / 4.
  void draw(ScreenContext& context) override;

  DX_DivTexture picture;
};

// The explosion: an attack effect that strikes on its fourth frame and plays
// its sheet of flames, one cell every four frames, holding the last.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class BombA_Attack : public AttackEffect {
 public:
  static constexpr int kHitFrame = 4;
  static constexpr int kLifetime = 47;
  static constexpr int kHeight = 70;

  BombA_Attack(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
               std::shared_ptr<AttackDataList> attack);
  ~BombA_Attack() override;

  void draw(ScreenContext& context) override;

  DX_DivTexture picture;
};

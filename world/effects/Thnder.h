// One lightning bolt: an attack effect that strikes on its fourth frame,
// standing on its target point and fading out over the second half of its
// life. One of two pictures, drawn at random.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class Thnder : public AttackEffect {
 public:
  static constexpr int kHitFrame = 4;
  static constexpr int kLifetime = 47;

  // Takes one draw for its picture; silent unless playSound.
  Thnder(World& home, bool playSound, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
         std::shared_ptr<AttackDataList> attack);
  ~Thnder() override;

  void draw(ScreenContext& context) override;
  // The additive strength on the current frame.
  int strength() const;

  DX_Texture picture;
};

// The booster trap's picture: an attack effect whose picture rises four
// pixels a frame, pulsing in width every 16 frames and brightening and
// fading once over its life.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class BoostEffect : public AttackEffect {
 public:
  static constexpr int kHitFrame = 4;
  static constexpr int kLifetime = 30;
  static constexpr int kHeight = 150;

  BoostEffect(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
              std::shared_ptr<AttackDataList> attack);
  ~BoostEffect() override;

  void draw(ScreenContext& context) override;

  DX_Texture picture;
};

// The drawing the booster and the decelerator share: `picture` pulsing in
// width, drawn additively at strength pulseStrength, moved `rise` pixels per
// frame down the screen (negative: up).
void drawPulsingStatusPicture(ScreenContext& context, const UnitEffect& effect, DX_Texture& picture, int rise);
// sin(frame pi / lifetime) at 255: rises and falls once over the life.
int pulseStrength(int frame, int lifetime);
// The picture's drawn width on a frame: it swells and shrinks every 16
// frames, a little wider as the effect ages.
int pulseWidth(int frame, int lifetime, int pictureWidth);

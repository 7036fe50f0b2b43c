/*
 * Implements the booster picture and the pulsing helpers it shares: draw hands the effect's frame,
 * lifetime and height to drawPulsingStatusPicture, which takes the additive strength from
 * pulseStrength and the width from pulseWidth.
 */
#include "world/effects/BoostEffect.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

int pulseStrength(int frame, int lifetime) {
  // At lifetime 30, frame 15 gives sin(pi/2), so 255, and frame 30 gives 0.
  return static_cast<int>(std::sin(frame * std::numbers::pi / lifetime) * 255);
}

int pulseWidth(int frame, int lifetime, int pictureWidth) {
  const int m = frame % 16;
  // The 16-frame sine is scaled by (frame + lifetime) / lifetime before the picture width; at
  // frame 8 of 30 that is 1 × 38/30, about 1.27 widths.
  return static_cast<int>(std::sin(m * std::numbers::pi / 16) * (frame + lifetime) / lifetime * pictureWidth);
}

void drawPulsingStatusPicture(ScreenContext& context, const UnitEffect& effect, DX_Texture& picture, int rise) {
  context.resetBright();
  SetBlendMode(platform::BlendMode::Add, pulseStrength(effect.frame, effect.lifetime));
  int w = 0;
  int h = 0;
  picture.size(&w, &h);
  const int width = pulseWidth(effect.frame, effect.lifetime, w);
  drawProjectedStretched(context, picture, effect.x, effect.y, 0.0, width, h, -(width / 2),
                         h + rise * effect.frame - effect.height);
}

BoostEffect::BoostEffect(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
                         std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, reach, std::move(by), std::move(attack)) {
  lifetime = kLifetime;
  height = kHeight;
  picture.load(resource(AssetId::SpeedUpEffect));
  sprite = &picture;
  sound.load(resource(AssetId::SpeedUpSound));
}

BoostEffect::~BoostEffect() {
  picture.unload();
  sound.unload();
}

void BoostEffect::draw(ScreenContext& context) { drawPulsingStatusPicture(context, *this, picture, -4); }

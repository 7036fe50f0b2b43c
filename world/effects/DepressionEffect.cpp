/*
 * A trap attack effect that loads its picture and sound when made and unloads both when deleted.
 * Each draw subtracts the picture twice from what lies below it. The strength of that subtraction
 * rises and falls once over the life, and both copies are stretched by the effect's age.
 */
#include "world/effects/DepressionEffect.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

DepressionEffect::DepressionEffect(World& home, double atX, double atY, double reach,
                                   std::shared_ptr<BattleUnit> by, std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, reach, std::move(by), std::move(attack)) {
  lifetime = kLifetime;
  height = kHeight;
  picture.load(resource(AssetId::DepressionEffect));
  sprite = &picture;
  sound.load(resource(AssetId::DepressionSound));
}

DepressionEffect::~DepressionEffect() {
  picture.unload();
  sound.unload();
}

int DepressionEffect::strength() const {
  // With a lifetime of 50: frame 10 gives sin(pi/5) * 64 = 37.6, truncated to 37. Frame 25 gives
  // the peak of 64, and frames 0 and 50 give 0.
  return static_cast<int>(std::sin(frame * std::numbers::pi / lifetime) * 64);
}

void DepressionEffect::draw(ScreenContext& context) {
  context.resetBright();
  SetBlendMode(platform::BlendMode::Subtract, strength());
  int w = 0;
  int h = 0;
  picture.size(&w, &h);
  // On frame 25 the age is 0.5, so the two columns are 1.5 h and 3 h tall.
  const double age = static_cast<double>(frame) / lifetime;
  drawProjectedStretched(context, picture, x, y, 0.0, w, (age + 1) * h, -(w / 2), h - height);
  drawProjectedStretched(context, picture, x, y, 0.0, w, (4 * age + 1) * h, -(w / 2), h - height);
}

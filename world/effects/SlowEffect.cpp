/*
 * A speed-down attack effect that sets its hit frame, lifetime and anchor height, loads its
 * picture and sound, and unloads both when deleted. Its drawing is the pulsing status-picture
 * routine declared in the boost effect's header.
 */
#include "world/effects/SlowEffect.h"

#include <utility>

#include "frame/ResourceCatalog.h"
#include "world/effects/BoostEffect.h"

SlowEffect::SlowEffect(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
                       std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, reach, std::move(by), std::move(attack)) {
  lifetime = kLifetime;
  height = kHeight;
  picture.load(resource(AssetId::SpeedDownEffect));
  sprite = &picture;
  sound.load(resource(AssetId::SlowSound));
}

SlowEffect::~SlowEffect() {
  picture.unload();
  sound.unload();
}

void SlowEffect::draw(ScreenContext& context) { drawPulsingStatusPicture(context, *this, picture, 4); }

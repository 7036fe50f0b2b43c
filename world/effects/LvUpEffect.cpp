/*
 * Loads its own picture, lives 32 frames with no anchor height, and draws through the miss sign's
 * shared rising-sign routine.
 */
#include "world/effects/LvUpEffect.h"

#include "frame/ResourceCatalog.h"
#include "world/effects/MissEffect.h"

LvUpEffect::LvUpEffect(World& home, double atX, double atY) : UnitEffect(home, atX, atY, false) {
  picture.load(resource(AssetId::LevelUpEffect));
  sprite = &picture;
  lifetime = kLifetime;
  height = 0;
}

LvUpEffect::~LvUpEffect() { picture.unload(); }

void LvUpEffect::draw(ScreenContext& context) { drawRisingSign(context, *this); }

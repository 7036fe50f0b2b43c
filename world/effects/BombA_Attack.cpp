/*
 * Loads the explosion sheet and sound on top of the base attack timing; draw picks the sheet row
 * from the frame count.
 */
#include "world/effects/BombA_Attack.h"

#include <utility>

#include "frame/ResourceCatalog.h"

BombA_Attack::BombA_Attack(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
                           std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, reach, std::move(by), std::move(attack)) {
  lifetime = kLifetime;
  height = kHeight;
  picture.loadGrid(resource(AssetId::ExplosionEffect));
  sprite = &picture;
  sound.load(resource(AssetId::ExplosionSound));
}

BombA_Attack::~BombA_Attack() {
  picture.unload();
  sound.unload();
}

void BombA_Attack::draw(ScreenContext& context) {
  // A row past the sheet's last is refused, so the last cell stays shown.
  picture.setChip(0, frame / 4);
  AttackEffect::draw(context);
}

/*
 * An attack effect that loads a grid sheet of bubbles as its picture, loads its sound, and unloads
 * both when deleted.
 */
#include "world/effects/PoisonBubble.h"

#include <utility>

#include "frame/ResourceCatalog.h"

PoisonBubble::PoisonBubble(World& home, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
                           std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, reach, std::move(by), std::move(attack)) {
  lifetime = kLifetime;
  height = 0;
  picture.loadGrid(resource(AssetId::BubbleEffect));
  sprite = &picture;
  sound.load(resource(AssetId::BubbleSound));
}

PoisonBubble::~PoisonBubble() {
  picture.unload();
  sound.unload();
}

void PoisonBubble::draw(ScreenContext& context) {
  // Frames 0 to 3 show cell 0, and the last frame, 43, shows cell 10, so the life spans 11 cells.
  picture.setChip(0, frame / 4);
  AttackEffect::draw(context);
}

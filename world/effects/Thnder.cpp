/*
 * Makes and draws one lightning bolt. The constructor picks one of two pictures by a random draw
 * and loads the thunder sound only when asked. draw adds the picture to the screen with strength()
 * as its weight.
 */
#include "world/effects/Thnder.h"

#include <utility>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"

Thnder::Thnder(World& home, bool playSound, double atX, double atY, double reach, std::shared_ptr<BattleUnit> by,
               std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, reach, std::move(by), std::move(attack)) {
  lifetime = kLifetime;
  height = 0;
  picture.load(resource(GetRandomUpTo(1) != 0 ? AssetId::ThunderEffect : AssetId::Thunder2Effect));
  sprite = &picture;
  if (playSound) sound.load(resource(AssetId::ThunderSound));
}

Thnder::~Thnder() {
  picture.unload();
  sound.unload();
}

int Thnder::strength() const {
  const int half = lifetime / 2;
  // Full weight through the first half, then a straight fall to 0. With lifetime 47, half is 23:
  // frame 23 gives 255, frame 35 gives 12 × 255 / 23 = 133, and frame 47 gives 0.
  return frame <= half ? 255 : (lifetime - frame) * 255 / half;
}

void Thnder::draw(ScreenContext& context) {
  SetBlendMode(platform::BlendMode::Add, strength());
  int w = 0;
  int h = 0;
  picture.size(&w, &h);
  drawProjectedSprite(context, picture, w / 2, h, 0, x, y, 0.0, 0);
}

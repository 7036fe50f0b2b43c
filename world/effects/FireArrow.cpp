/*
 * A fast attack effect that owns its picture and two sounds. Each update counts the frame and,
 * before the hit frame, tries its circle on the player and the monsters; any hit ends it at once.
 * With no hit it speeds up and moves. The homing arrow reuses the same counting and striking step.
 */
#include "world/effects/FireArrow.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/heroine/Character.h"
#include "world/monsters/MonsterList.h"
#include "world/units/BattleUnit.h"

// The heading is fixed from the acceleration at launch. The velocity starts at zero, so the arrow
// first moves on its first update.
FireArrow::FireArrow(World& home, bool playSound, int tint, double atX, double atY, double accelX, double accelY,
                     std::shared_ptr<BattleUnit> by, std::shared_ptr<AttackDataList> attack)
    : AttackEffect(home, kHitFrame, atX, atY, kRadius, std::move(by), std::move(attack)),
      heading(std::atan2(accelY, accelX)),
      ax(accelX),
      ay(accelY),
      colour(tint) {
  lifetime = kLifetime;
  height = 0;
  picture.load(resource(AssetId::FireArrowEffect));
  sprite = &picture;
  hitSound.load(resource(AssetId::SlashSound));
  if (playSound) sound.load(resource(AssetId::ThunderSound));
}

FireArrow::~FireArrow() {
  picture.unload();
  hitSound.unload();
  sound.unload();
}

bool FireArrow::countAndStrike() {
  ++frame;
  if (frame == 1) sound.play(platform::PlayKind::Once);
  // The frame is counted before this test, so with a hit frame of 80 the circle is tried on frames
  // 1 to 79 only.
  if (frame >= hitFrame) return false;
  int struck = 0;
  const bool byPlayer = attacker != nullptr && attacker->isPlayer();
  if (!byPlayer && world.player != nullptr) struck = world.player->receiveAttackInRange(x, y, radius, list);
  if (world.monsters != nullptr) struck += world.monsters->attackAll(0, attacker.get(), x, y, radius, list);
  if (attacker != nullptr) attacker->gainExp(struck, true);
  if (struck == 0) return false;
  hitSound.play(platform::PlayKind::Once);
  return true;
}

bool FireArrow::update() {
  if (countAndStrike()) return true;
  // The acceleration is added to the velocity before the move, so after n frames the arrow has
  // gone n(n+1)/2 steps: with ax of 0.1, 5.5 pixels by frame 10.
  vx += ax;
  vy += ay;
  x += vx;
  y += vy;
  return frame == lifetime;
}

int FireArrow::strength() const {
  const int quarter = lifetime / 4;
  // With a lifetime of 100 the quarter is 25. Frame 90 gives (100 - 90) * 255 / 25 = 102, and
  // frame 50 gives 510.
  return frame <= quarter ? 255 : (lifetime - frame) * 255 / quarter;
}

void FireArrow::draw(ScreenContext& context) {
  if (!picture.loaded) return;
  SetBlendMode(platform::BlendMode::Add, strength());
  switch (colour) {
    case kGreen: context.setBright(0, 255, 0); break;
    case kMagenta: context.setBright(255, 64, 255); break;
    default: context.resetBright(); break;
  }
  int w = 0;
  int h = 0;
  picture.size(&w, &h);
  constexpr double kPi = std::numbers::pi;
  const double spin = frame * kPi / 32;
  // Two flames grow to twice the picture's length over the arrow's life, two
  // keep its length and are twice as wide; each pair crossed at right angles.
  const double growing = 2.0 * frame * w / lifetime;
  drawOrientedQuad(context, picture, x, y, 0.0, heading, growing, spin, h / 2);
  drawOrientedQuad(context, picture, x, y, 0.0, heading, w / 2, spin, h);
  drawOrientedQuad(context, picture, x, y, 0.0, heading, growing, spin + kPi / 2, h / 2);
  drawOrientedQuad(context, picture, x, y, 0.0, heading, w / 2, spin + kPi / 2, h);
  // The tint is undone here so that later draws are not coloured.
  context.resetBright();
}

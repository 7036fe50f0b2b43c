/*
 * A ring map effect that picks its turn and tilt once, when made, and then grows and fades by its
 * frame count alone. Each draw blends additively and dims only in the last quarter of the life. It
 * draws a billboard floating above the floor and puts the brightness back to 255 afterwards.
 */
#include "world/effects/EfeRing.h"

#include <cmath>
#include <numbers>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"

EfeRing::EfeRing(World& home, double atX, double atY) : UnitEffect(home, atX, atY, false) {
  picture.load(resource(AssetId::RingEffect));
  sprite = &picture;
  lifetime = kLifetime;
  angle = GetRandomUpTo(32) * 2 * std::numbers::pi / 32;
  const double tilt = GetRandomUpTo(32) * std::numbers::pi / 64;
  tiltCos = std::cos(tilt);
  tiltSin = std::sin(tilt);
}

EfeRing::~EfeRing() { picture.unload(); }

double EfeRing::scaleX() const { return 3.0 * tiltCos * frame / lifetime; }

double EfeRing::scaleY() const { return 3.0 * tiltSin * frame / lifetime; }

int EfeRing::brightness() const {
  const int quarter = lifetime / 4;
  const int left = lifetime - frame;
  // With a lifetime of 16 the quarter is 4: frame 13 leaves 3 and draws at 3 * 255 / 4 = 191,
  // frame 15 at 63, and frame 16 at 0.
  return left < quarter ? left * 255 / quarter : kFullBright;
}

void EfeRing::draw(ScreenContext& context) {
  if (sprite == nullptr) return;
  SetBlendMode(platform::BlendMode::Add, 255);
  const int b = brightness();
  if (b != kFullBright) context.setBright(b, b, b);
  drawBillboard(context, *sprite, x, y, kFloatHeight, angle, scaleX(), scaleY());
  context.setBright(255, 255, 255);
}

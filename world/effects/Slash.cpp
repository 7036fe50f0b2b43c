/*
 * A hit-spark map effect that owns its picture and draws its turn and its offset around the point
 * struck once, when made. Each draw places a billboard additively at that offset point.
 */
#include "world/effects/Slash.h"

#include <numbers>

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"

Slash::Slash(World& home, double atX, double atY) : UnitEffect(home, atX, atY, false) {
  picture.load(resource(AssetId::SlashEffect));
  sprite = &picture;
  lifetime = kLifetime;
  angle = GetRandomUpTo(32) * 2 * std::numbers::pi / 32;
  offsetX = GetRandomUpTo(32) - 16;
  offsetY = GetRandomUpTo(32) - 16;
}

Slash::~Slash() { picture.unload(); }

double Slash::scaleX() const { return 3.0 * frame / lifetime; }

// Frame 4 of 16 draws at 0.75 across and 2.25 up, and the last frame at 3 and 0.
double Slash::scaleY() const { return 3.0 * (1.0 - static_cast<double>(frame) / lifetime); }

void Slash::draw(ScreenContext& context) {
  if (sprite == nullptr) return;
  SetBlendMode(platform::BlendMode::Add, 255);
  drawBillboard(context, *sprite, x + offsetX, y + offsetY, kFloatHeight, angle, scaleX(), scaleY());
}

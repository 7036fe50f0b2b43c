/*
 * A screen effect that draws its picture flat on the ground, turned and scaled by frame. Its
 * brightness depends on whether the heroine has given it a lifetime yet, and is put back to 255
 * after each draw.
 */
#include "world/effects/MasicCircle.h"

#include "frame/Projection.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"

namespace {

// Above 255, so that the circle shows at full brightness while the reading
// dims the whole picture.
constexpr int kReadingBright = 512;

}  // namespace

MasicCircle::MasicCircle(double atX, double atY) : Effect(atX, atY) {
  picture.load(resource(AssetId::MagicCircleEffect));
}

MasicCircle::~MasicCircle() { picture.unload(); }

int MasicCircle::brightness() const {
  if (lifetime < 0) return kReadingBright;
  // With a lifetime of 100 and a grow time of 60, frame 80 draws at 20 * 512 / 40 = 256.
  return (lifetime - frame) * kReadingBright / (lifetime - growTime);
}

double MasicCircle::scale() const {
  if (lifetime < 0) return frame < growTime ? static_cast<double>(frame) / growTime : 1.0;
  // With the same numbers, frame 80 gives a scale of 1 + 20 / 40 = 1.5.
  return 1.0 + static_cast<double>(frame - growTime) / (lifetime - growTime);
}

double MasicCircle::angle() const { return frame * 0.125; }

void MasicCircle::draw(ScreenContext& context) {
  const int b = brightness();
  context.setBright(b, b, b);
  drawOnGroundRotated(context, picture, x, y, angle(), scale());
  context.setBright(255, 255, 255);
}

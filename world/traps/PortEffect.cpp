#include "world/traps/PortEffect.h"

#include "frame/ResourceCatalog.h"
#include "world/World.h"

PortEffect::PortEffect(World& home, double atX, double atY) : UnitEffect(home, atX, atY, true) {
  // The base computed the key of a plain map effect: the glow's own comes
  // only now that the object is one.
  updateDepth();
  lifetime = kEndless;
  sprite = &picture;
}

PortEffect::~PortEffect() { picture.unload(); }

// Floors are built and stepped without pictures (tests, the floor printer):
// the glow loads its picture only when it is first shown.
void PortEffect::draw(ScreenContext& context) {
  if (!picture.loaded) picture.load(resource(AssetId::PortEffect));
  UnitEffect::draw(context);
}

void PortEffect::updateDepth() {
  if (world.camera != nullptr) depth = depthKeyAt(*world.camera, x, y, kDepthOffset);
}

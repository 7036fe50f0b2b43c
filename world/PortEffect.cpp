#include "world/PortEffect.h"

#include "frame/ResourceCatalog.h"
#include "world/World.h"

PortEffect::PortEffect(World& home, double atX, double atY) : UnitEffect(home, atX, atY, true) {
  // The base computed the key of a plain map effect: the glow's own comes
  // only now that the object is one.
  updateDepth();
  lifetime = kEndless;
  picture.load(resource(AssetId::PortEffect));
  sprite = &picture;
}

PortEffect::~PortEffect() { picture.unload(); }

void PortEffect::updateDepth() {
  if (world.camera != nullptr) depth = depthKeyAt(*world.camera, x, y, kDepthOffset);
}

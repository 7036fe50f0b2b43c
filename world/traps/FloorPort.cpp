/*
 * Makes the stairs: on a touch they ask whether to leave the floor, and one list step later they
 * end it on a yes.
 */
#include "world/traps/FloorPort.h"

#include "world/IWorldHost.h"
#include "world/World.h"

namespace {

constexpr const char* kQuestion = "次の階層に移動しますか？";

}  // namespace

FloorPort::FloorPort(World& home, double atX, double atY)
    : FieldEffect(home, atX, atY, kStairs), portEffect(home, atX, atY) {
  // FloorPort's own 16 replaces the 8 the base set.
  radius = kContactRadius;
}

FloorPort::~FloorPort() = default;

void FloorPort::trigger() {
  if (world.host == nullptr) return;
  world.host->writeMessage(kQuestion);
  world.host->askYesNo(kQuestion);
}

bool FloorPort::update() {
  if (state > 0) --state;
  if (triggerCount == 0) return false;
  ++triggerCount;
  // The list sets 1 at the firing, so 2 is the first step after it.
  if (triggerCount != 2) return false;
  if (world.host != nullptr && world.host->yesNoAnswer() == kYes) world.host->endFloor();
  return true;
}

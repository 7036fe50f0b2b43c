#include "world/units/Unit.h"

#include <cmath>
#include <numbers>

#include "frame/DX_Texture.h"
#include "frame/Projection.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "world/World.h"
#include "world/floor/FloorMap.h"
#include "world/heroine/Character.h"
#include "world/monsters/MonsterList.h"

namespace {

// The sprite's anchor sits this far above the chip's bottom edge: the feet.
constexpr int kFeetAboveBottom = 15;

}  // namespace

Unit::Unit(World& home, double startX, double startY, double bodyRadius)
    : world(home), x(startX), y(startY), radius(bodyRadius) {
  updateDepth();
  world.floorMap->drawList.add(*this);
}

// The one place a unit leaves the draw list: the list treats a second removal
// as a fault, so no kind removes its unit itself. The world deletes its units
// before its floor map; a map already gone has taken its draw list with it.
Unit::~Unit() {
  if (world.floorMap != nullptr) world.floorMap->drawList.remove(*this);
}

// Without a camera (a world not yet shown) the key stays as it is.
void Unit::updateDepth() {
  if (world.camera != nullptr) depth = depthKeyAt(*world.camera, x, y, 0);
}

int Unit::move(double dx, double dy) {
  if (dx == 0 && dy == 0) return 0;
  vx = dx;
  vy = dy;
  const double oldX = x;
  const double oldY = y;
  x += dx;
  y += dy;
  facing = -std::atan2(dy, dx);

  if ((collisionFlags & kPushOutOfUnits) != 0) {
    // Each correction starts from where the previous ones left the unit, so
    // a push out of the first monster may already clear the second.
    auto pushOutOf = [this](const Unit& other) {
      double cx = 0;
      double cy = 0;
      if (pushOut(other.x, other.y, other.radius, cx, cy)) {
        x += cx;
        y += cy;
      }
    };
    if (world.monsters != nullptr) {
      MonsterList& monsters = *world.monsters;
      const int count = monsters.queryOverlaps(*this);
      for (int i = 0; i < count; ++i) pushOutOf(*monsters.overlapBuffer[i]);
    }
    const Unit* player = world.player.get();
    if (player != nullptr && player != this) pushOutOf(*player);
  }

  if ((collisionFlags & kStopAtWalls) != 0 && world.floorMap != nullptr) {
    const int stopped = world.floorMap->slideCircle(x, y, radius, oldX, oldY);
    updateDepth();
    return stopped;
  }
  return 0;
}

int Unit::movePolar(double speed, double angle) {
  return move(speed * std::cos(angle), speed * std::sin(angle));
}

bool Unit::pushOut(double otherX, double otherY, double otherRadius, double& dx, double& dy) const {
  const double ex = x - otherX;
  const double ey = y - otherY;
  const double reach = radius + otherRadius;
  const double distanceSquared = ex * ex + ey * ey;
  if (distanceSquared >= reach * reach) return false;
  if (distanceSquared == 0) {
    dx = reach;
    dy = 0;
    return true;
  }
  const double scale = reach / std::sqrt(distanceSquared);
  dx = ex * scale - ex;
  dy = ey * scale - ey;
  return true;
}

bool Unit::isVisible() const { return world.isVisibleOnFloor(x, y); }

void Unit::draw(ScreenContext& context) {
  SetBlendMode(platform::BlendMode::None, 255);
  context.resetBright();
  drawSprite(context);
}

void Unit::drawSprite(ScreenContext& context) {
  if (sprite == nullptr) return;
  const int dir = viewDirection(context.camera.yaw);
  sprite->setChip(dir / 2, sprite->row);
  int w = 0;
  int h = 0;
  sprite->size(&w, &h);
  drawProjectedSprite(context, *sprite, w / 2, h - kFeetAboveBottom, dir % 2, x, y, 0.0, 1);
  context.resetBright();
}

// Four view directions; the sheet holds two views and the other two are the
// same pictures mirrored.
int Unit::viewDirection(double yaw) const {
  constexpr double kPi = std::numbers::pi;
  const double a = (facing + kPi + yaw - kPi / 4) / (kPi / 2) + 0.6;
  return (static_cast<int>(a) % 4 + 4) % 4;
}

void Unit::drawShadow(ScreenContext& context) {
  DX_Texture* shadow = world.unitShadow;
  if (!shadowShown || shadow == nullptr) return;
  const int w = shadow->width();
  const int h = shadow->height();
  drawOnGround(context, *shadow, x - w / 2, y - h / 2, 1);
}

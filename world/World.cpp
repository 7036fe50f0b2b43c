#include "world/World.h"

#include "frame/Camera.h"
#include "world/heroine/Character.h"

World::~World() { releaseAll(); }

void World::releaseAll() {
  // The player stores itself into the save record as it goes, so it goes
  // early; every unit leaves the floor map's draw list, so the map goes last.
  fieldEffects.reset();
  player.reset();
  monsters.reset();
  floorItems.reset();
  effects.reset();
  dungeon.reset();
  floorMap.reset();
}

bool World::isVisibleFromPlayer(double px, double py) const {
  if (player == nullptr || floorMap == nullptr) return true;
  return floorMap->isVisibleBetween(player->x, player->y, px, py);
}

bool World::isVisibleOnFloor(double x, double y) const {
  if (!isVisibleFromPlayer(x, y)) return false;
  return camera != nullptr && camera->isVisible(x, y);
}

void World::collectVisibleFromPlayer(const std::vector<FloorPoint>& from, std::vector<FloorPoint>& out) const {
  out.clear();
  for (const FloorPoint& p : from) {
    if (isVisibleFromPlayer(p.x, p.y)) out.push_back(p);
  }
}

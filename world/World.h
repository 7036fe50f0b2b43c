// The world record: everything that the objects of one dungeon world share,
// handed to each of them when it is made (a unit gets the `World&` it lives
// in), so that nothing in the world reads a global. It holds the camera the
// world is seen by, the dungeon descriptor, the floor map with its draw
// list, the player, the monsters, the floor items, the field effects, the
// shadow picture every unit lies on, and the interface to the scene above.
//
// The record owns its objects and deletes them in a safe order: the units
// (and the lists that own units) before the floor map whose draw list they
// leave as they go. A unit must not outlive the world it was made in.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "world/dungeon/DungeonInfo.h"
#include "world/floor/FloorMap.h"
#include "world/items/FloorItemTable.h"
#include "world/monsters/MonsterList.h"
#include "world/traps/FieldEffectList.h"

class BattleResources;
class Camera;
class Character;
class DX_Texture;
class EffectPool;
class IWorldHost;
class ScreenContext;

// An owned object of the world. The deleter travels with the pointer, so a
// test may hand the record a stand-in whose deletion it watches.
template <class T>
using WorldSlot = std::unique_ptr<T, void (*)(T*)>;

template <class T>
WorldSlot<T> ownInWorld(std::unique_ptr<T> object) {
  return WorldSlot<T>(object.release(), [](T* p) { delete p; });
}

template <class T, class... Args>
WorldSlot<T> makeInWorld(Args&&... args) {
  return ownInWorld(std::make_unique<T>(std::forward<Args>(args)...));
}

class World {
 public:
  explicit World(Camera* viewCamera = nullptr) : camera(viewCamera) {}
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Deletes every present object in the safe order: the field effects, the
  // player, the monsters, the floor items, the effect pool, the dungeon
  // descriptor, and the floor map last.
  void releaseAll();

  // ---- Sight ----

  // From the player's position (FloorMap::isVisibleBetween); true while
  // there is no player or no floor map.
  bool isVisibleFromPlayer(double px, double py) const;
  // The one visibility rule of units and map effects: visible from the
  // player and inside the camera's view wedge; false without a camera.
  bool isVisibleOnFloor(double x, double y) const;
  // The positions of `from` that the player can see, in order; `out` is
  // replaced.
  void collectVisibleFromPlayer(const std::vector<FloorPoint>& from, std::vector<FloorPoint>& out) const;

  // Not owned: the camera the world is seen by (the screen's in the game).
  Camera* camera = nullptr;
  // Not owned: the screen whose base brightness the heroine's reading dims;
  // null when there is none (tests, tools), and then nothing dims.
  ScreenContext* screen = nullptr;
  // Not owned: the scene above; null when there is none (tests, tools).
  IWorldHost* host = nullptr;
  // Not owned: the shadow every unit lies on, loaded by the mode that shows
  // the floor; while it is null no shadows are drawn.
  DX_Texture* unitShadow = nullptr;
  // Not owned: the signs and sounds the battle units share, loaded by the
  // mode that shows the floor; while it is null battles are silent and no
  // signs are drawn.
  BattleResources* battleResources = nullptr;

  WorldSlot<DungeonInfo> dungeon{nullptr, nullptr};
  WorldSlot<FloorMap> floorMap{nullptr, nullptr};
  std::shared_ptr<Character> player;
  WorldSlot<MonsterList> monsters{nullptr, nullptr};
  WorldSlot<FloorItemTable> floorItems{nullptr, nullptr};
  WorldSlot<FieldEffectList> fieldEffects{nullptr, nullptr};
  // Every effect shown on the floor (world/effects/EffectPool.h); the slot's own
  // deleter lets the record own it without seeing the class.
  WorldSlot<EffectPool> effects{nullptr, nullptr};
};

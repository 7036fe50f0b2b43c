// Everything on a floor that has a body: the heroine, the monsters and the
// items lying or flying there. A unit is made in a world record and joins the
// draw list of that world's floor map when it is made and leaves it when it
// is destroyed, so the world must hold its floor map before any unit exists,
// and the map must outlive them all (World deletes its objects in that order).
#pragma once

#include "world/DrawList.h"

class DX_DivTexture;
class World;

class Unit : public DrawUnit {
 public:
  // Collision flag bits.
  static constexpr int kPushOutOfUnits = 1;
  static constexpr int kStopAtWalls = 2;

  Unit(World& world, double x, double y, double radius);
  ~Unit() override;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  void updateDepth() override;
  bool isVisible() const override;
  // The sprite's current view of the unit, seen from the camera.
  void draw(ScreenContext& context) override;
  void drawShadow(ScreenContext& context) override;
  void drawSprite(ScreenContext& context);
  virtual bool isPlayer() const { return false; }
  // One step of the unit's kind; non-zero once the unit has finished.
  virtual int update() { return 0; }

  // The world the unit lives in; not owned.
  World& world;
  double x = 0;
  double y = 0;
  // The last step given to the unit.
  double vx = 0;
  double vy = 0;
  // Direction of the last step: -atan2(vy, vx).
  double facing = 0;
  double radius = 0;
  int collisionFlags = kPushOutOfUnits | kStopAtWalls;
  // Not owned; the unit's kind sets it. Null draws nothing.
  DX_DivTexture* sprite = nullptr;
  bool shadowShown = true;
};

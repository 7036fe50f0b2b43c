// Everything on a floor that has a body: the heroine, the monsters and the
// items lying or flying there. A unit is made in a world record and joins the
// draw list of that world's floor map when it is made and leaves it when it
// is destroyed, so the world must hold its floor map before any unit exists,
// and the map must outlive them all (World deletes its objects in that order).
#pragma once

#include "world/floor/DrawList.h"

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
  // Which of four views the camera at `yaw` (never negative) sees the unit
  // from: the sheet's column is dir / 2, and odd directions are mirrored.
  int viewDirection(double yaw) const;
  virtual bool isPlayer() const { return false; }
  // One step of the unit's kind; non-zero once the unit has finished.
  virtual int update() { return 0; }

  // One step of movement: turns the unit to face the step, pushes it out of
  // the monsters and then the player it now overlaps (only the moving unit
  // moves), and lets the floor map stop it or slide it along walls, which
  // always have the last word. A zero step changes nothing. Returns 0 when
  // the step went freely or the unit ignores walls, else the floor map's
  // bits for the directions it was stopped in.
  int move(double dx, double dy);
  // move() by `speed` along `angle`; the facing becomes -angle.
  int movePolar(double speed, double angle);
  // The correction that takes this unit out of the circle around
  // (otherX, otherY): along the line between the centres until they are
  // exactly the sum of the radii apart. False, with the outputs untouched,
  // when the circles do not overlap (touching is no overlap). Two centres
  // that coincide have no line between them: the unit is then pushed along
  // +x, so a step never divides by a zero distance.
  bool pushOut(double otherX, double otherY, double otherRadius, double& dx, double& dy) const;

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

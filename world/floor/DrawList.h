// Everything on a floor that must hide what lies behind it (the heroine,
// monsters, items, effects shown at a map position) is a DrawUnit in the
// floor's DrawList. Once a frame the list sorts itself from far to near and
// draws every visible unit: first all shadows, then all bodies, so nearer
// things cover farther ones. The floor tiles and the traps are drawn before
// the list and are not in it.
#pragma once

#include <vector>

class Camera;
class ScreenContext;

class DrawUnit {
 public:
  virtual ~DrawUnit() = default;

  // The sort key: larger is nearer the viewer.
  virtual int depthKey() const { return depth; }
  virtual void updateDepth() = 0;
  // Visible from the player and inside the camera's view wedge.
  virtual bool isVisible() const = 0;
  virtual void draw(ScreenContext& context) = 0;
  virtual void drawShadow(ScreenContext& context) = 0;

  int depth = 0;
};

// The key of a floor position (x, y) under the camera's yaw: grows toward the
// viewer, so sorting by rising key draws far things first. Depends only on
// the yaw, never on where the camera stands.
int depthKeyAt(const Camera& camera, double x, double y, int offset);
// The one visibility rule of units and map effects is World::isVisibleOnFloor.

class DrawList {
 public:
  // Appends; the list does not own its units.
  void add(DrawUnit& unit);
  // Erases the first entry that is `unit`, keeping the order of the rest. A
  // unit that is not in the list is a programming error: throws
  // std::logic_error("hogehoge").
  void remove(DrawUnit& unit);
  // After a camera turn, and after units were placed on a new floor.
  void updateDepths();
  // Sorts far to near, then the shadow pass and the body pass.
  void draw(ScreenContext& context);

  const std::vector<DrawUnit*>& entries() const { return units_; }

 private:
  std::vector<DrawUnit*> units_;
};

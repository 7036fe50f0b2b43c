// The heroine's aim of a throw or a spell: a direction (mode 0, shown as a
// line) or a target point at a distance within limits (mode 1, shown as a
// circle on the floor). The held direction buttons steer it, turned by the
// camera so that Up points away from the viewer; Decide confirms it and
// Cancel gives it up (Cancel wins when both come in one step).
//
// Angles follow a unit's facing: angle a points along (cos a, -sin a) on the
// floor.
#pragma once

#include "world/floor/FloorMap.h"

class DX_Texture;
class ScreenContext;

// The buttons one aiming step reads: held directions, pressed Decide and
// Cancel, on either input device.
struct AimInput {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool decide = false;
  bool cancel = false;

  // From the input devices as they stand this step.
  static AimInput fromDevices();
};

class CharacterAim {
 public:
  static constexpr int kDirection = 0;
  static constexpr int kTargetPoint = 1;
  // The step of the steering, in pixels (mode 1) per held button.
  static constexpr double kStep = 4.0;
  // The length of the aim line of mode 0.
  static constexpr int kLineLength = 160;

  // Starts aiming from `facing`: mode 0 or 1, the target circle's radius,
  // the start (and least) distance and the greatest.
  void start(int aimMode, double facing, double radius, double distance, double maxDistance);
  // One step; true when the aim ended in it (confirmed or given up).
  bool step(const AimInput& input, double sinYaw, double cosYaw);
  // The target point seen from (x, y).
  FloorPoint target(double x, double y) const;
  // The red line (mode 0) or the target circle (mode 1, the shadow picture
  // laid additively in red); nothing while not aiming. Leaves the blend mode
  // as it found none of its own: the caller sets its own afterwards.
  void draw(ScreenContext& context, double x, double y, DX_Texture* shadow) const;

  bool aiming = false;
  // The last aim ended with Decide (true) or Cancel (false).
  bool confirmed = false;
  int mode = kDirection;
  double angle = 0;
  double targetRadius = 0;
  double targetDistance = 0;
  double minDistance = 0;
  double maxDistance = 0;
};

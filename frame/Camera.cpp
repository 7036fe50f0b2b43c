/*
 * Keeps the sines and cosines cached so that visibility tests need only products: setAngles
 * refreshes them, the eye and the wedge coefficients, while setPosition moves only the eye.
 */
#include "frame/Camera.h"

#include <cmath>

void Camera::placeEye() {
  eyeX = x - kEyeDistance * sinYaw;
  eyeY = y + kEyeDistance * cosYaw;
}

void Camera::setPosition(double px, double py) {
  x = px;
  y = py;
  placeEye();
}

void Camera::setAngles(double newYaw, double newPitch) {
  yaw = newYaw;
  pitch = newPitch;
  sinYaw = std::sin(yaw);
  cosYaw = std::cos(yaw);
  sinPitch = std::sin(pitch);
  cosPitch = std::cos(pitch);
  placeEye();
  wedge1 = 1000.0 * (sinYaw - cosYaw);
  wedge2 = 1000.0 * (cosYaw + sinYaw);
  wedge3 = 1000.0 * (sinYaw + cosYaw);
  wedge4 = 1000.0 * (cosYaw - sinYaw);
}

bool Camera::isVisible(double px, double py) const {
  const double dx = px - eyeX;
  const double dy = py - eyeY;
  // With yaw 0 the eye is at (x, y+600), and the ground point (dx 0, dy -600) passes both tests.
  return dy * wedge1 + dx * wedge2 > 0.0 && dy * wedge3 + dx * wedge4 < 0.0 &&
         dx * dx + dy * dy < kViewRadius * kViewRadius;
}

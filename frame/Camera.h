// The dungeon camera: a ground point shown at the screen centre, seen from an
// eye 600 floor pixels behind it, turned by yaw and tilted by pitch.
#pragma once

class Camera {
 public:
  // The eye's distance behind the ground point, in floor pixels.
  static constexpr double kEyeDistance = 600.0;
  // How far from the eye anything is drawn.
  static constexpr double kViewRadius = 1500.0;

  void setPosition(double px, double py);
  void setAngles(double newYaw, double newPitch);
  // Inside the 90-degree wedge opening from the eye toward the ground point,
  // nearer than 1500 pixels; every comparison strict.
  bool isVisible(double px, double py) const;

  double x = 0, y = 0;
  double yaw = 0, pitch = 0;
  double sinYaw = 0, cosYaw = 0;
  double sinPitch = 0, cosPitch = 0;
  double eyeX = 0, eyeY = 0;
  double wedge1 = 0, wedge2 = 0, wedge3 = 0, wedge4 = 0;

 private:
  void placeEye();
};

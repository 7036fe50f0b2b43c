// The fire arrow: four crossed, spinning flames that fly straight along their
// acceleration, speeding up every frame. Until its hit frame it strikes the
// first thing it touches (the player unless she shot it, any monster but its
// own shooter) and vanishes at once if anything landed; after that it flies
// on harmlessly and fades out over the last quarter of its life. It passes
// through walls.
#pragma once

#include <memory>

#include "frame/DX_Se.h"
#include "frame/DX_Texture.h"
#include "world/effects/AttackEffect.h"

class FireArrow : public AttackEffect {
 public:
  static constexpr int kHitFrame = 80;
  static constexpr int kLifetime = 100;
  static constexpr double kRadius = 32;

  // The tints of `colour`.
  static constexpr int kNoTint = 0;
  static constexpr int kGreen = 1;
  static constexpr int kMagenta = 2;

  // Still at (x, y), heading along its acceleration (ax, ay) per frame; the
  // launch sound only when playSound.
  FireArrow(World& home, bool playSound, int tint, double atX, double atY, double accelX, double accelY,
            std::shared_ptr<BattleUnit> by, std::shared_ptr<AttackDataList> attack);
  ~FireArrow() override;

  // Strikes, then speeds up and moves; finished at a hit or at its lifetime.
  bool update() override;
  // Nothing while the picture is missing.
  void draw(ScreenContext& context) override;
  // The additive strength on the current frame: full until a quarter of the
  // lifetime, then above 255 (the platform's limit) until three quarters,
  // falling to 0 at the end.
  int strength() const;

  DX_DivTexture picture;
  // Direction of flight on the floor, atan2 of the step.
  double heading = 0;
  // Velocity, pixels per frame.
  double vx = 0;
  double vy = 0;
  // Added to the velocity every frame.
  double ax = 0;
  double ay = 0;
  int colour = kNoTint;
  DX_Se hitSound;

 protected:
  // The first two steps of every arrow's frame: the frame counts up (the
  // launch sound on the first), and before the hit frame the attack circle
  // is tried. True when something was struck: the arrow is then finished.
  bool countAndStrike();
};

// Everything short-lived that is shown on a floor is an effect, owned by the
// world's EffectPool from the moment it is stored in one of its slots.
//
// Two families:
// - `Effect`, a screen effect, drawn by the dungeon mode in a pass of its own
//   after the floor and the traps and before the units (the magic circle that
//   lies under the heroine);
// - `UnitEffect`, a map effect, which stands at a point of the floor and is a
//   DrawUnit of the floor's draw list, drawn among the units (hit sparks,
//   signs, rings, and every attack that travels or explodes).
//
// Each is stepped once per pool update: `update` counts the frame and says
// whether the effect has finished (frame == lifetime; a lifetime of -1 never
// finishes until its owner gives it one). A pausable effect waits while the
// world is blocked.
#pragma once

#include "world/floor/DrawList.h"

class DX_Texture;
class World;

class Effect {
 public:
  static constexpr int kEndless = -1;

  Effect(double atX, double atY) : x(atX), y(atY) {}
  virtual ~Effect() = default;
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // One step: the frame counts up; true once it reaches the lifetime.
  virtual bool update();
  // Nothing in the base.
  virtual void draw(ScreenContext& context);

  // Position on the floor map, in pixels.
  double x = 0;
  double y = 0;
  // Updates so far.
  int frame = 0;
  int lifetime = kEndless;
  bool pausable = false;
};

class UnitEffect : public DrawUnit {
 public:
  static constexpr int kEndless = -1;
  // Effects are drawn over a unit standing at the same point.
  static constexpr int kDepthOffset = 32;
  static constexpr int kDefaultHeight = 20;
  // Sparks and rings float this far above the floor (z is negative upward).
  static constexpr double kFloatHeight = -30.0;

  // Joins the draw list of the world's floor map, which must exist and must
  // outlive the effect.
  UnitEffect(World& world, double x, double y, bool pausable);
  // Leaves the draw list.
  ~UnitEffect() override;
  UnitEffect(const UnitEffect&) = delete;
  UnitEffect& operator=(const UnitEffect&) = delete;

  void updateDepth() override;
  bool isVisible() const override;
  // The sprite, if set, additively at 255, its pixel (w / 2, h - height) on
  // the ground point; leaves the blend mode additive.
  void draw(ScreenContext& context) override;
  // Effects cast no shadow.
  void drawShadow(ScreenContext& context) override;
  // One step: the frame counts up; true once it reaches the lifetime.
  virtual bool update();

  // The world the effect lives in; not owned.
  World& world;
  double x = 0;
  double y = 0;
  int frame = 0;
  int lifetime = kEndless;
  // How far, in picture pixels, the anchor sits above the picture's bottom.
  int height = kDefaultHeight;
  bool pausable = false;
  // Not owned: a picture of the kind's own. Null draws nothing.
  DX_Texture* sprite = nullptr;
};

// An item on the floor: the unit that carries one item instance, lying still
// or flying after a throw. A thrown item flies straight at its launch step
// until it touches a wall, where it drops and lies still, or lands an attack
// on a monster, where it is used up. It passes through every body (it stops
// only at walls) and never attacks the player.
#pragma once

#include <memory>

#include "frame/DX_Texture.h"
#include "world/items/ItemSauce.h"
#include "world/units/Unit.h"

class BattleUnit;
struct ResourceEntry;

class Item : public Unit {
 public:
  static constexpr double kRadius = 20.0;
  // The attack circle of a flying item is this share of its radius.
  static constexpr double kAttackRadiusShare = 0.5;

  // Puts the instance into the floor state; it lies still at (x, y).
  Item(World& home, std::unique_ptr<ItemSauce> carried, double startX, double startY);
  // Leaves the draw list; the instance goes with the item unless it was
  // taken out first.
  ~Item() override;

  // Just behind a unit standing on the same spot.
  void updateDepth() override;
  void draw(ScreenContext& context) override;
  // One step of flight: 1 when the item hit a unit and is to be deleted,
  // else 0. An item whose last step is (0, 0) lies still.
  int update() override;

  bool isResting() const { return vx == 0 && vy == 0; }

  // The instance carried; owned.
  std::unique_ptr<ItemSauce> sauce;
  // The unit that threw it; not owned, null when none.
  BattleUnit* thrower = nullptr;

 private:
  // The floor picture of the instance's category, null for a category that
  // has none. It is loaded the first time the item is drawn, so a world that
  // is never shown (the floor generator's tools and tests) needs no pictures.
  const ResourceEntry* pictureEntry_ = nullptr;
  DX_DivTexture picture_;
};

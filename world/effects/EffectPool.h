// The one home of every effect of a world: the screen effects in a ring of 32
// slots and the map effects in a ring of 128. The pool owns what is stored in
// its slots: it deletes an effect when it finishes, when its slot is reused,
// and in `clear`. No container grows while playing.
//
// Placing an effect: ask for a slot, make the effect, store it there.
//
//   if (UnitEffectSlot* slot = world.effects->allocUnitEffectSlot())
//     *slot = std::make_unique<Slash>(world, x, y);
//
// A slot is found by looking along the ring from just after the cursor (the
// slot handed out last) for an empty one, which becomes the cursor. When the
// ring is full the cursor's own effect, the newest, is deleted and its slot
// handed out again, so the older effects play on. That effect is never
// deleted while it is the one being stepped (an effect that makes others as
// it steps) or the focused one: then there is no room, the allocation
// answers null and the caller makes nothing. A slot handed out is always the
// cursor's, so `unitEffectCursor` names it afterwards (a trap focuses its
// effect by that index).
#pragma once

#include <array>
#include <memory>

#include "world/effects/Effect.h"

class World;

using EffectSlot = std::unique_ptr<Effect>;
using UnitEffectSlot = std::unique_ptr<UnitEffect>;

class EffectPool {
 public:
  static constexpr int kEffectSlots = 32;
  static constexpr int kUnitEffectSlots = 128;
  static constexpr int kNoFocus = -1;
  // The update-mask bit that holds the world while a trap's effect plays.
  static constexpr int kFocusMaskBit = 0x10;

  // Kinds made by `spawn`.
  static constexpr int kSlash = 0;
  static constexpr int kMiss = 1;
  static constexpr int kLevelUp = 2;
  static constexpr int kRing = 4;

  explicit EffectPool(World& world);
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;

  // A slot to store one new screen (map) effect in, empty; null when the ring
  // is full and its newest effect may not go (see above).
  EffectSlot* allocEffectSlot();
  UnitEffectSlot* allocUnitEffectSlot();

  // One of the simple map effects at (x, y): kind 0 a slash, 1 the miss sign,
  // 2 the level-up sign, 4 a ring; any other kind makes nothing.
  void spawn(double x, double y, int kind);

  // One step of every effect. The focused map effect runs first, alone: while
  // there is one, the rest runs as blocked, and when it finishes the focus
  // ends and the update-mask bit 0x10 is cleared. Then the screen effects and
  // the map effects in slot order; while blocked, pausable effects (and the
  // focused one) wait. Finished effects are deleted. An effect made during
  // the update is stepped in it only if its slot comes later.
  void update(bool blocked);

  // Deletes every effect and ends the focus; the cursors stay and the update
  // mask is left alone.
  void clear();

  std::array<EffectSlot, kEffectSlots> effects;
  int effectCursor = 0;
  std::array<UnitEffectSlot, kUnitEffectSlots> unitEffects;
  int unitEffectCursor = 0;
  // Index of the map effect that runs alone while the world waits for it.
  int focused = kNoFocus;

 private:
  World& world_;
  // The slots being stepped right now; -1 outside a step.
  int steppingEffect_ = -1;
  int steppingUnitEffect_ = -1;
};

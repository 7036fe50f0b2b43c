// The stairs and traps of the current floor, in the order they were made,
// owned by the list. Every played step the list counts their timers down
// and fires the ones the heroine touches, or, while a depression trap plays,
// runs that trap alone.
#pragma once

#include <memory>
#include <vector>

#include "world/floor/FloorMap.h"
#include "world/traps/FieldEffect.h"

class ScreenContext;
class World;

class FieldEffectList {
 public:
  static constexpr int kNoActive = -1;
  // The update-mask bit that lets only the list step while a trap runs alone.
  static constexpr int kActiveMaskBit = 0x08;

  explicit FieldEffectList(World& home) : world_(home) {}
  FieldEffectList(const FieldEffectList&) = delete;
  FieldEffectList& operator=(const FieldEffectList&) = delete;

  // One step. While an effect runs alone, only it steps, and when it has
  // finished the list lets go of it (bit 0x08 cleared). Otherwise every
  // effect steps and the heroine's touch fires those that are armed; any
  // touch starts the re-arming count again, so standing on an effect fires
  // it once.
  void update();
  // Every effect in list order.
  void draw(ScreenContext& context);
  // Makes `effect` (one of the list's) the one that runs alone and sets
  // update-mask bit 0x08.
  void setActive(const FieldEffect* effect);
  // The positions of every effect that is not hidden, in list order (the
  // stairs first when the floor has them); `out` is replaced.
  void collectShown(std::vector<FloorPoint>& out) const;
  // Deletes every effect. An effect that was running alone is let go of
  // with them, and its update-mask bit cleared: nothing of the old floor
  // may be reached, nor hold the new floor still.
  void clear();

  std::vector<std::unique_ptr<FieldEffect>> effects;
  // Index of the effect that runs alone; -1 none.
  int active = kNoActive;

 private:
  World& world_;
};

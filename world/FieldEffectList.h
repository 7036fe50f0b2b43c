// The stairs and traps of the current floor, in the order they were made.
#pragma once

#include <memory>
#include <vector>

#include "world/FieldEffect.h"
#include "world/FloorMap.h"

class FieldEffectList {
 public:
  // The positions of every effect that is not hidden, in list order (the
  // stairs first when the floor has them); `out` is replaced.
  void collectShown(std::vector<FloorPoint>& out) const;
  void clear() { effects.clear(); }

  std::vector<std::unique_ptr<FieldEffect>> effects;
};

/*
 * Gathers positions of effects whose state is 0 or more, dropping hidden traps.
 */
#include "world/FieldEffectList.h"

void FieldEffectList::collectShown(std::vector<FloorPoint>& out) const {
  out.clear();
  for (const auto& effect : effects) {
    if (effect->state >= 0) out.push_back({effect->x, effect->y});
  }
}

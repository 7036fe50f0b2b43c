/*
 * Steps, fires and draws the floor's field effects. It also holds the index of a depression trap
 * while that trap runs alone under update-mask bit 0x08. setActive is reached from a trap's
 * trigger inside update's loop, and clear drops everything when the floor changes.
 */
#include "world/traps/FieldEffectList.h"

#include "world/IWorldHost.h"
#include "world/World.h"
#include "world/heroine/Character.h"

void FieldEffectList::update() {
  if (active >= 0) {
    // Only an index inside the list names an effect.
    const bool finished = active >= static_cast<int>(effects.size()) || effects[active]->update();
    if (finished) {
      active = kNoActive;
      if (world_.host != nullptr) world_.host->clearUpdateMask(kActiveMaskBit);
    }
    return;
  }
  const Character* heroine = world_.player.get();
  // By index: a firing may not add effects, but it may make one run alone.
  for (std::size_t i = 0; i < effects.size(); ++i) {
    FieldEffect& effect = *effects[i];
    effect.update();
    if (heroine == nullptr) continue;
    const double dx = effect.x - heroine->x;
    const double dy = effect.y - heroine->y;
    const double reach = effect.radius + heroine->radius;
    // The overlap must be strict. Radii 8 and 10 with dx 10 and dy 15 give 324 against 325, so
    // there is no touch.
    if (reach * reach <= dx * dx + dy * dy) continue;
    // Hidden (-1) and armed (0) effects both fire; a re-arming one only has its count restarted.
    if (effect.state <= FieldEffect::kArmed) {
      effect.trigger();
      effect.triggerCount = 1;
    }
    effect.state = FieldEffect::kRearmSteps;
  }
}

void FieldEffectList::draw(ScreenContext& context) {
  for (const auto& effect : effects) effect->draw(context);
}

// An effect not found in the list changes nothing and sets no bit.
void FieldEffectList::setActive(const FieldEffect* effect) {
  for (std::size_t i = 0; i < effects.size(); ++i) {
    if (effects[i].get() != effect) continue;
    active = static_cast<int>(i);
    if (world_.host != nullptr) world_.host->setUpdateMask(kActiveMaskBit);
    return;
  }
}

void FieldEffectList::collectShown(std::vector<FloorPoint>& out) const {
  out.clear();
  for (const auto& effect : effects) {
    // Re-arming effects (state above 0) count as shown; only hidden ones are left out.
    if (effect->state >= 0) out.push_back({effect->x, effect->y});
  }
}

void FieldEffectList::clear() {
  effects.clear();
  if (active != kNoActive) {
    active = kNoActive;
    if (world_.host != nullptr) world_.host->clearUpdateMask(kActiveMaskBit);
  }
}

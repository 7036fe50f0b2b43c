/*
 * Makes a field effect; only the stairs start shown (state 0), any other kind hidden (-1).
 */
#include "world/FieldEffect.h"

std::unique_ptr<FieldEffect> FieldEffect::create(double x, double y, int kind) {
  auto effect = std::make_unique<FieldEffect>();
  effect->x = x;
  effect->y = y;
  effect->kind = kind;
  effect->state = kind == kStairs ? 0 : -1;
  return effect;
}

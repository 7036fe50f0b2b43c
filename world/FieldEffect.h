// What lies fixed in a floor: the stairs and the traps. Until their effects
// exist a field effect is its place, its kind and whether it is shown.
#pragma once

#include <memory>

class FieldEffect {
 public:
  // Kind 0 the stairs, 1-5 the traps; -1 asks for a random trap.
  static constexpr int kStairs = 0;
  static constexpr int kRandomTrap = -1;

  static std::unique_ptr<FieldEffect> create(double x, double y, int kind);
  virtual ~FieldEffect() = default;

  double x = 0;
  double y = 0;
  int kind = kStairs;
  // Below 0 while hidden: traps are hidden until revealed, the stairs never.
  int state = 0;
};

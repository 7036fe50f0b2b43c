// The stairs: a field effect that asks whether to go on to the next floor
// and, on "yes", ends the floor. Its glow stands among the units for as long
// as the stairs exist.
#pragma once

#include "world/traps/FieldEffect.h"
#include "world/traps/PortEffect.h"

class FloorPort : public FieldEffect {
 public:
  static constexpr int kContactRadius = 16;
  // The yes/no answer that ends the floor.
  static constexpr int kYes = 0;

  // Always shown; draws no random number.
  FloorPort(World& home, double atX, double atY);
  // The glow goes first (it leaves the draw list), then the stairs.
  ~FloorPort() override;

  // Writes the question and opens the yes/no window; no sound of its own.
  void trigger() override;
  // On the first list step after the question (the scene steps only the
  // window while it is open, so she has answered by then): "yes" ends the
  // floor. True on that step whatever the answer.
  bool update() override;

  PortEffect portEffect;
};

#include "world/CharacterAim.h"

// Stand-in bodies; each is written with its behaviour.
AimInput AimInput::fromDevices() { return {}; }
void CharacterAim::start(int, double, double, double, double) {}
bool CharacterAim::step(const AimInput&, double, double) { return false; }
FloorPoint CharacterAim::target(double x, double y) const { return {x, y}; }
void CharacterAim::draw(ScreenContext&, double, double, DX_Texture*) const {}

#include "world/CharacterHud.h"

// Stand-in bodies; each is written with its behaviour.
HpBar hpBarFor(double, int) { return {}; }
CharacterHud::~CharacterHud() = default;
void CharacterHud::draw(ScreenContext&, const HudValues&) {}
void CharacterHud::release() {}

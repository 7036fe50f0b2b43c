#include "world/Armor.h"

// Stand-in bodies; each is written with its behaviour.
void Armor::init() { Monster::init(); }
std::string Armor::name() const { return {}; }

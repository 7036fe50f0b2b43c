#include "world/Scorpion.h"

// Stand-in bodies; each is written with its behaviour.
void Scorpion::init() { Monster::init(); }
std::string Scorpion::name() const { return {}; }

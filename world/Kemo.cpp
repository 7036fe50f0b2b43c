#include "world/Kemo.h"

// Stand-in bodies; each is written with its behaviour.
void Kemo::init() { Monster::init(); }
std::string Kemo::name() const { return {}; }

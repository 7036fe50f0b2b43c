#include "world/Sylph.h"

// Stand-in bodies; each is written with its behaviour.
void Sylph::init() { Monster::init(); }
std::string Sylph::name() const { return {}; }

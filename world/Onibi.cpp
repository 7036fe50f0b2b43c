#include "world/Onibi.h"

// Stand-in bodies; each is written with its behaviour.
void Onibi::init() { Monster::init(); }
std::string Onibi::name() const { return {}; }

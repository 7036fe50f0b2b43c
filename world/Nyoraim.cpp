#include "world/Nyoraim.h"

// Stand-in bodies; each is written with its behaviour.
void Nyoraim::init() { Monster::init(); }
std::string Nyoraim::name() const { return {}; }

#include "world/Qudo.h"

// Stand-in bodies; each is written with its behaviour.
void Qudo::init() { Monster::init(); }
std::string Qudo::name() const { return {}; }

// The start benchmark's yardstick: a bare SDL2 program (platform/BareStart)
// that writes "shown <when> <cpu>" like the game's twin (GameStart.cpp) once
// its black frame is on the screen, and ends.
//
//   bare_start window|fullscreen
#include <cstring>

#include "ShownLine.h"
#include "platform/BareStart.h"

int main(int argc, char** argv) {
  const bool windowed = argc > 1 && std::strcmp(argv[1], "window") == 0;
  if (!platform::showBareBlackFrame(windowed)) {
    platform::closeBareStart();
    return 1;
  }
  writeShownLine();
  platform::closeBareStart();
  return 0;
}

/*
 * Runs the game on an SDL host, opening with the title mode.
 */
#include "frame/GameMain.h"
#include "platform/SdlHost.h"
#include "scenes/title/ModeTitle.h"

int main() {
  platform::SdlHost host;
  return runGame(host, createTitleMode, titleModePictures());
}

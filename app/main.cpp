#include "frame/GameMain.h"
#include "platform/SdlHost.h"

int main() {
  platform::SdlHost host;
  return runGame(host);
}

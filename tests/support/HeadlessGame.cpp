#include "support/HeadlessGame.h"

#include "frame/Config.h"
#include "frame/InputBase.h"
#include "platform/Platform.h"

namespace testsupport {

bool startHeadlessGame(platform::HeadlessHost& host) {
  Config::instance().load();
  platformUseHost(&host);
  if (platformStart() != 0) return false;
  createInputDevices();
  return true;
}

void endHeadlessGame() {
  platformEnd();
  platformUseHost(nullptr);
  Config::instance().setDefaults();
}

void mainLoopPass() {
  ProcessMessage();
  for (InputBase* device : inputDevices()) device->update();
}

}  // namespace testsupport

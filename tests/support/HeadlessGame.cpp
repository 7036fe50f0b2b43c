#include "support/HeadlessGame.h"

#include "frame/Config.h"
#include "frame/HandleRegistry.h"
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
  // Pictures nobody holds any more go with the platform session that loaded
  // them; the next session's handles would otherwise alias them.
  HandleRegistry::instance().releaseUnused();
  platformEnd();
  platformUseHost(nullptr);
  Config::instance().setDefaults();
}

void mainLoopPass() {
  ProcessMessage();
  for (InputBase* device : inputDevices()) device->update();
}

}  // namespace testsupport

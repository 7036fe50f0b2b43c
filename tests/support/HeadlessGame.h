// The platform started on a headless host as the game has it when its main
// loop begins: the settings read from the working folder (the defaults when
// it has no "Config.ini") and both input devices new.
#pragma once

#include "platform/HeadlessHost.h"

namespace testsupport {

// True when the platform started.
[[nodiscard]] bool startHeadlessGame(platform::HeadlessHost& host);
// Lets go of unused pictures and sounds, ends the platform and leaves the
// default settings behind.
void endHeadlessGame();
// One main-loop pass: the message pump, then the keyboard and the pad.
void mainLoopPass();

}  // namespace testsupport

// The yardstick of the start benchmark: a bare SDL2 program's start, making
// the game's window, renderer and audio device and showing one black frame.
#pragma once

namespace platform {

// Opens everything and presents the frame; false (with a word on standard
// error) when something cannot be made.
bool showBareBlackFrame(bool windowed);
void closeBareStart();

}  // namespace platform

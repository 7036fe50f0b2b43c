// The program's spine: start-up, the 60-per-second main loop with its rate
// display, the switch between top-level modes, and the shut-down.
#pragma once

#include <memory>
#include <vector>

#include "frame/IGameMode.h"

namespace platform {
class Host;
}
class ScreenContext;
struct ResourceEntry;

// Builds the first mode of a run on the shared screen context. The frame
// knows no mode of the game, so whoever starts a run names the first one.
using FirstModeFactory = std::unique_ptr<IGameMode> (*)(ScreenContext& screen);

// Runs the game on `host` from the mode `firstMode` builds, until it ends. 0
// after a normal end, -1 when the platform cannot start, 1 after a fatal
// error (a missing picture), which is told to the player (standard error and
// a message box) and writes neither the settings nor the save.
// `firstPictures`, the pictures the first mode shows at once, are decoded
// while the window and the sound device are made.
int runGame(platform::Host& host, FirstModeFactory firstMode,
            const std::vector<const ResourceEntry*>& firstPictures = {});

// The current top-level mode; null outside `runGame`.
IGameMode* currentMode();
// Replaces the current mode by `next`, already built and entered. Called from
// inside the current mode's update; the switch completes as soon as that
// update returns: the old mode leaves and is deleted, `next` becomes current
// and every asset nobody holds any more is let go.
void changeMode(std::unique_ptr<IGameMode> next);

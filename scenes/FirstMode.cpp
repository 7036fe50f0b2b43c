/*
 * Makes the title mode the game's first mode, on the given screen.
 */
#include "frame/GameMain.h"
#include "scenes/ModeTitle.h"

std::unique_ptr<IGameMode> createFirstMode(ScreenContext& screen) { return std::make_unique<ModeTitle>(screen); }

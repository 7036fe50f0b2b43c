#include "frame/GameMain.h"
#include "scenes/ModeTestCard.h"

std::unique_ptr<IGameMode> createFirstMode(ScreenContext& screen) {
  return std::make_unique<ModeTestCard>(screen);
}

// The pictures and sounds every battle unit shares: the status sounds, the
// cure and miss sounds, the "!" notice sign and the sleep sign. The mode
// that shows a floor owns one, loads it when it starts and releases it when
// it leaves, and lends it to its world (`World::battleResources`); a world
// without it plays nothing and draws no signs.
#pragma once

#include "frame/DX_Se.h"
#include "frame/DX_Texture.h"

class BattleResources {
 public:
  DX_Se cure;
  DX_Se miss;
  DX_Se poison;
  DX_Se depression;
  DX_Se speedUp;
  DX_Se slow;
  DX_Texture notice;
  // Three chips in one column, shown in turn while a unit sleeps.
  DX_DivTexture sleep;
};

// The six sounds (a sound that cannot be loaded stays silent), then the
// notice picture and the sleep sheet.
void loadBattleResources(BattleResources& resources);
void releaseBattleResources(BattleResources& resources);

/*
 * Loads and releases the battle units' shared sounds and signs as one set; both functions go
 * through the same eight members.
 */
#include "world/units/BattleResources.h"

void loadBattleResources(BattleResources& resources) {
  resources.cure.load(resource(AssetId::CureSound));
  resources.miss.load(resource(AssetId::MissSound));
  resources.poison.load(resource(AssetId::PoisonSound));
  resources.depression.load(resource(AssetId::DepressionSound));
  resources.speedUp.load(resource(AssetId::SpeedUpSound));
  resources.slow.load(resource(AssetId::SlowSound));
  resources.notice.load(resource(AssetId::NoticeSign));
  // The sleep sheet loads as a grid of chips, and drawWithStatus picks one of them by frame.
  resources.sleep.loadGrid(resource(AssetId::SleepSigns));
}

void releaseBattleResources(BattleResources& resources) {
  resources.cure.unload();
  resources.miss.unload();
  resources.poison.unload();
  resources.depression.unload();
  resources.speedUp.unload();
  resources.slow.unload();
  resources.notice.unload();
  resources.sleep.unload();
}

#include "scenes/GameContext.h"

GameContext* gameContext = nullptr;

GameContext::~GameContext() { releaseAll(); }

void GameContext::releaseObject(int index) {
  switch (index) {
    case kEffects: effects.reset(); break;
    case kFieldEffects: fieldEffects.reset(); break;
    case kFloorItems: floorItems.reset(); break;
    case kMonsters: monsters.reset(); break;
    case kPlayer: player.reset(); break;
    case kFloorMap: floorMap.reset(); break;
    case kDungeon: dungeon.reset(); break;
    case kSelectWindow: selectWindow.reset(); break;
    case kMenuWindow: menuWindow.reset(); break;
    case kMessageWindow: messageWindow.reset(); break;
    default: break;
  }
}

void GameContext::releaseAll() {
  for (int index : {kFieldEffects, kPlayer, kMonsters, kFloorItems, kEffects, kDungeon, kFloorMap, kSelectWindow,
                    kMenuWindow, kMessageWindow}) {
    releaseObject(index);
  }
}

bool GameContext::hasObject(int index) const {
  switch (index) {
    case kEffects: return effects != nullptr;
    case kFieldEffects: return fieldEffects != nullptr;
    case kFloorItems: return floorItems != nullptr;
    case kMonsters: return monsters != nullptr;
    case kPlayer: return player != nullptr;
    case kFloorMap: return floorMap != nullptr;
    case kDungeon: return dungeon != nullptr;
    case kSelectWindow: return selectWindow != nullptr;
    case kMenuWindow: return menuWindow != nullptr;
    case kMessageWindow: return messageWindow != nullptr;
    default: return false;
  }
}

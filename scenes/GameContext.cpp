/*
 * Releases the game context's owned objects by release index, one at a time or all in a fixed
 * order, and reports which of them are present. It also defines the global context pointer.
 */
#include "scenes/GameContext.h"

// Starts null; ModeMainGame::onEnter points it at the context it makes, and onLeave sets it back
// to null.
GameContext* gameContext = nullptr;

// Going through releaseAll makes the objects go in its order, not in the reverse order the members
// are declared in.
GameContext::~GameContext() { releaseAll(); }

// An index outside the enum does nothing, and an already empty slot stays empty.
void GameContext::releaseObject(int index) {
  switch (index) {
    case kEffects: world.effects.reset(); break;
    case kFieldEffects: world.fieldEffects.reset(); break;
    case kFloorItems: world.floorItems.reset(); break;
    case kMonsters: world.monsters.reset(); break;
    case kPlayer: world.player.reset(); break;
    case kFloorMap: world.floorMap.reset(); break;
    case kDungeon: world.dungeon.reset(); break;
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

// Mirrors releaseObject case for case: true only while that slot holds an object, false for an
// unknown index.
bool GameContext::hasObject(int index) const {
  switch (index) {
    case kEffects: return world.effects != nullptr;
    case kFieldEffects: return world.fieldEffects != nullptr;
    case kFloorItems: return world.floorItems != nullptr;
    case kMonsters: return world.monsters != nullptr;
    case kPlayer: return world.player != nullptr;
    case kFloorMap: return world.floorMap != nullptr;
    case kDungeon: return world.dungeon != nullptr;
    case kSelectWindow: return selectWindow != nullptr;
    case kMenuWindow: return menuWindow != nullptr;
    case kMessageWindow: return messageWindow != nullptr;
    default: return false;
  }
}

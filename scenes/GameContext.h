// The one record of a running game: the host, the top in-game mode, the
// screen, the windows, and the world record (world/World.h) holding the
// world objects every in-game mode shares. The host deletes an object as
// soon as no stacked mode keeps it; the mode that needs it next makes it
// again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "frame/MessageWindow.h"
#include "world/World.h"

class ScreenContext;
class ModeMainGame;
class IEventMode;
class FirstMenuWindow;
class SelectWindow;

// An owned object whose class this file need not see: the deleter is bound
// where the object is made (`ownInContext`), where the class is complete.
template <class T>
using ContextSlot = WorldSlot<T>;

template <class T>
ContextSlot<T> ownInContext(std::unique_ptr<T> object) {
  return ownInWorld(std::move(object));
}

class GameContext {
 public:
  // Indexes of `releaseFlags`, one per owned object.
  enum ReleaseIndex : int {
    kEffects = 0,
    kFieldEffects = 1,
    kFloorItems = 2,
    kMonsters = 3,
    kPlayer = 4,
    kFloorMap = 5,
    kDungeon = 6,
    kSelectWindow = 7,
    kMenuWindow = 8,
    kMessageWindow = 9,
  };
  static constexpr int kObjectCount = 10;

  GameContext() = default;
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // Deletes the object of one release index if present (for the player, the
  // world's reference is dropped) and leaves its field null. The world's
  // objects (indexes 0-6) are the world record's members.
  void releaseObject(int index);
  // Deletes every present object in the order the world needs: field
  // effects and the player first (the player stores itself into the save
  // record as it goes), the floor map after every unit, the message window
  // last.
  void releaseAll();
  bool hasObject(int index) const;

  ModeMainGame* mainGame = nullptr;
  IEventMode* topMode = nullptr;
  ScreenContext* screen = nullptr;

  std::unique_ptr<MessageWindow> messageWindow;
  ContextSlot<FirstMenuWindow> menuWindow{nullptr, nullptr};
  ContextSlot<SelectWindow> selectWindow{nullptr, nullptr};
  // The world objects: the camera they are seen by, the dungeon, the floor
  // map, the player, the monsters, floor items and field effects.
  World world;

  std::array<std::uint8_t, kObjectCount> releaseFlags{};
};

// The running game's context; null outside the game proper.
extern GameContext* gameContext;

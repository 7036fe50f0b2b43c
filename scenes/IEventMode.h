// An in-game mode: one layer of the in-game host's stack (the village, a
// dungeon run, an event scene, a map-name card). Only the top layer updates;
// every layer draws, bottom first.
#pragma once

#include "frame/IGameMode.h"

// What the top in-game mode's update asks of the host. Values outside 0-6
// are treated as Continue. Every fade lasts 30 steps.
struct ModeStackAction {
  enum Value : int {
    Continue = 0,
    Pop = 1,
    FadeOutPopFadeIn = 2,
    FadeOutPop = 3,
    PopFadeIn = 4,
    FadeOut = 5,  // keeps the top, which later answers FadeIn
    FadeIn = 6,
  };
};

class IEventMode : public IGameMode {
 public:
  // `update` (inherited) answers a ModeStackAction value.

  // Clears the release flags (`GameContext::releaseFlags`) of the context
  // objects this mode needs while it is entered, so that the host keeps
  // them. A mode that has not entered yet keeps nothing.
  virtual void markNeededContext() {}
};

// A top-level mode of the program: the title, the opening or the game itself.
// Exactly one is current; it is replaced only from inside its own update.
#pragma once

class IGameMode {
 public:
  virtual ~IGameMode() = default;
  // Makes the mode ready. Every mode calls its own `enter` from its
  // constructor and its `leave` from its destructor, each guarded so that it
  // takes effect once.
  virtual void enter() {}
  virtual void leave() {}
  // One update step; a non-zero result ends the program.
  virtual int update() { return 0; }
  virtual void draw() {}
};

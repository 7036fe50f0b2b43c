// A top-level mode of the program: the title, the opening or the game itself.
// Exactly one is current; it is replaced only from inside its own update.
#pragma once

class IGameMode {
 public:
  virtual ~IGameMode() = default;

  // Makes the mode ready, once: a second `enter` before a `leave` does
  // nothing, and so does a `leave` of a mode that has not entered. The guard
  // lives here so that no mode can run its hooks twice. A top-level mode
  // enters from its constructor and leaves from its destructor (a base
  // destructor cannot reach the mode's own hook, so each mode's destructor
  // calls `leave` itself).
  void enter() {
    if (entered_) return;
    entered_ = true;
    onEnter();
  }
  void leave() {
    if (!entered_) return;
    entered_ = false;
    onLeave();
  }
  bool isEntered() const { return entered_; }

  // One update step; a non-zero result ends the program.
  virtual int update() { return 0; }
  virtual void draw() {}

 protected:
  // What entering makes and leaving lets go of; each runs once per entry.
  virtual void onEnter() {}
  virtual void onLeave() {}

 private:
  bool entered_ = false;
};

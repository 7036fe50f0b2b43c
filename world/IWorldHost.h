// What the world asks of the scene above it (the dungeon mode): the world's
// objects call these through `World::host` and never see the scene itself.
// The host may be null (a world without a scene, as in tests and tools), so
// every caller checks it first.
#pragma once

#include <string>

class IWorldHost {
 public:
  virtual ~IWorldHost() = default;

  // The floor is over (the stairs were taken, a boss has died): the scene
  // goes on to what follows the floor.
  virtual void endFloor() = 0;
  // Bits of the scene's update mask (which parts of the world step during
  // play; 0 means all): set while the player aims (0x01), while a field
  // effect runs alone (0x08), while a trap's effect plays (0x10).
  virtual void setUpdateMask(int bits) = 0;
  virtual void clearUpdateMask(int bits) = 0;
  // Opens the in-dungeon menu.
  virtual void openDungeonMenu() = 0;
  // Closes the menu and every window opened from it.
  virtual void closeMenuChain() = 0;
  // Opens the yes/no window for a question (the stairs' "go down?", which
  // the asker has written as a message line first); the answer is read with
  // yesNoAnswer once the player has chosen. While the window is open the
  // scene steps only the window, so the world's next step sees the answer.
  virtual void askYesNo(const std::string& question) = 0;
  // 0 yes, 1 no; negative while no answer has been given.
  virtual int yesNoAnswer() const = 0;
  // Adds one line to the message window.
  virtual void writeMessage(const std::string& line) = 0;
  // The message window's item description (its info lines), as an item
  // list shows it for the item under the cursor: clearInfo empties the
  // lines, each setInfoLine writes the next one.
  virtual void clearInfo() = 0;
  virtual void setInfoLine(const std::string& text) = 0;
};

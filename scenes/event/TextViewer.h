// A typewriter for one block of an event script: text lines are typed into
// rows a few bytes at a time; "@C" clears the rows, "@E" waits for a key,
// "@P n" pauses n steps and "@S n" sets the typing speed. Every other command
// line is handed to the owner, which interprets it (or ignores it).
#pragma once

#include <string>
#include <vector>

#include "frame/ResourceCatalog.h"
#include "scenes/event/TextReader.h"

class TextViewer {
 public:
  enum State : int {
    Fetch = 0,
    Typing = 1,
    Fast = 2,
    WaitForKey = 3,
    Pause = 4,
    BlockFinished = 6,
  };

  TextViewer(int x, int y, int fontSize, const ResourceEntry* entry = nullptr);
  virtual ~TextViewer();
  TextViewer(const TextViewer&) = delete;
  TextViewer& operator=(const TextViewer&) = delete;

  // Takes the font and the text and starts at the top of block 0. The speed
  // and colour stay as they were.
  void load(const ResourceEntry& entry);
  void release();
  void setFontSize(int size);
  void clearLines();
  // One step; a command line for the owner, or an empty string.
  std::string update();
  void draw();

  bool fontHeld = false;
  // Never empty: the last row is the one being typed.
  std::vector<std::string> rows{std::string()};
  TextReader reader;
  int block = 0;
  int line = -1;
  int speed = 3;  // steps per two Shift-JIS bytes
  int colour = -1;
  int typingFrames = 0;
  int x = 0;
  int y = 0;
  int fontSize = 0;
  int pause = 0;
  int state = Fetch;

 private:
  std::string nextLine();
  std::string endOfLine();
};

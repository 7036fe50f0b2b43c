// The five-line message log along the bottom of the screen, with five lines of
// item information shown instead while an item list asks for them. It slides
// up when it has something to show and settles there until told to close.
#pragma once

#include <array>
#include <string>

#include "frame/WindowFrame.h"

class ScreenContext;

class MessageWindow : public WindowFrame {
 public:
  static constexpr int kLines = 5;
  // The counter at which the text first shows, and where it settles.
  static constexpr int kTextShown = 16;
  static constexpr int kSettled = 76;

  MessageWindow();
  ~MessageWindow() override;

  // Empties every line and closes at once, without sliding.
  void clear();
  // Scrolls the log up by one, dropping the oldest line, and opens on it.
  void addLine(const std::string& text);
  // Writes the next information line, round the five.
  void setInfoLine(const std::string& text);
  void showInfo();
  void hideInfo();
  void clearInfo();
  // One animation step.
  void update();
  void draw(ScreenContext& screen);

  // 1 while an item list shows item descriptions.
  int infoMode = 0;
  // 0 closed, 1-15 sliding, 16 and more open with text; settles at 76.
  int openCounter = 0;
  // 0 closing or closed, 1 open, 2 open straight onto the information view.
  int state = 0;
  // The information line written next; -1 when none since the last clearing.
  int infoIndex = 0;
  std::array<std::string, kLines> lines;
  std::array<std::string, kLines> infoLines;
};

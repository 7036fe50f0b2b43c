// A scene for the stairs and trap tests: it keeps the update mask as the
// dungeon mode does, writes down the lines, the questions and the floor
// ends, and answers the yes/no question as the test sets it.
#pragma once

#include <string>
#include <vector>

#include "world/IWorldHost.h"

class FieldEffectHost : public IWorldHost {
 public:
  void endFloor() override { ++floorEnds; }
  void setUpdateMask(int bits) override { mask |= bits; }
  void clearUpdateMask(int bits) override { mask &= ~bits; }
  void openDungeonMenu() override {}
  void closeMenuChain() override {}
  void askYesNo(const std::string& question) override { questions.push_back(question); }
  int yesNoAnswer() const override { return answer; }
  void writeMessage(const std::string& line) override { lines.push_back(line); }
  void clearInfo() override {}
  void setInfoLine(const std::string&) override {}

  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
  }

  int floorEnds = 0;
  int mask = 0;
  int answer = -1;
  std::vector<std::string> questions;
  std::vector<std::string> lines;
};

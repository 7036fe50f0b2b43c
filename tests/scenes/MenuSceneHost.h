// The scene as the menus need it, for menus tested without their mode:
// lines and item descriptions go to the context's message window, and
// closing the chain closes the context's in-dungeon menu when there is one.
#pragma once

#include <string>

#include "frame/MessageWindow.h"
#include "scenes/FirstMenuWindow.h"
#include "scenes/GameContext.h"
#include "world/IWorldHost.h"

class MenuSceneHost : public IWorldHost {
 public:
  void endFloor() override {}
  void setUpdateMask(int) override {}
  void clearUpdateMask(int) override {}
  void openDungeonMenu() override {}
  void closeMenuChain() override {
    if (gameContext->menuWindow != nullptr) gameContext->menuWindow->closeChain();
  }
  void askYesNo(const std::string&) override {}
  int yesNoAnswer() const override { return -1; }
  void writeMessage(const std::string& line) override { gameContext->messageWindow->addLine(line); }
  void clearInfo() override { gameContext->messageWindow->clearInfo(); }
  void setInfoLine(const std::string& text) override { gameContext->messageWindow->setInfoLine(text); }
};

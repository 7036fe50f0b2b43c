// What the menus' tests share: the scene as the menus need it, for menus
// tested without their mode (lines and item descriptions go to the
// context's message window, and closing the chain closes the context's
// in-dungeon menu when there is one), and stepping a menu with keys.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "frame/MenuWindow.h"
#include "platform/HeadlessHost.h"
#include "support/HeadlessGame.h"

#include "frame/MessageWindow.h"
#include "scenes/GameContext.h"
#include "scenes/dungeon/FirstMenuWindow.h"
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

// One update after a main-loop pass with these keys pressed; a pass with
// nothing held comes first, so that a key is always a fresh press.
inline void stepMenu(platform::HeadlessHost& host, MenuWindow& window, std::initializer_list<int> keys = {}) {
  testsupport::mainLoopPass();
  const int p = host.passes() + 1;
  for (int key : keys) host.holdKey(key, p, p);
  testsupport::mainLoopPass();
  window.update();
}

inline void settleMenu(platform::HeadlessHost& host, MenuWindow& window) {
  while (window.openFrames < MenuWindow::kAnimationSteps) stepMenu(host, window);
}

// Updates until the window's child has gone.
inline void unwindMenu(platform::HeadlessHost& host, MenuWindow& window) {
  for (int i = 0; i < 40 && window.child != nullptr; ++i) stepMenu(host, window);
  ASSERT_EQ(window.child, nullptr);
}

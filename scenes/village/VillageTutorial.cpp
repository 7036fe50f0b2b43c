/*
 * Raises a menu's tutorial once per save record. After the menu has opened, and only while the
 * flag is unset, update sets the flag and marks the text due; takeDue then returns it once.
 */
#include "scenes/village/VillageTutorial.h"

#include "frame/MenuWindow.h"

VillageTutorial::VillageTutorial(SaveRecord& record, SaveRecord::Tutorial tutorialFlag, AssetId tutorialText)
    : flag(tutorialFlag), text(tutorialText), record_(record) {}

void VillageTutorial::update(const MenuWindow& menu) {
  if (menu.openFrames < MenuWindow::kAnimationSteps || record_.tutorialSeen(flag)) return;
  record_.setTutorialSeen(flag, true);
  due = true;
}

std::optional<AssetId> VillageTutorial::takeDue() {
  if (!due) return std::nullopt;
  due = false;
  return text;
}

/*
 * Builds the village's top menu and, on decide, opens the dungeon, barn or status window as its
 * child. It passes one-time results up to the village mode. takeDueTutorial offers its own
 * tutorial first, then that of a dungeon or barn child. takeDeparture forwards only when the open
 * child is the dungeon menu.
 */
#include "scenes/village/VillageFirstMenuWindow.h"

#include <memory>

#include "scenes/StatusWindow.h"
#include "scenes/village/VillageBarnMenuWindow.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 40;
constexpr int kY = 40;

}  // namespace

VillageFirstMenuWindow::VillageFirstMenuWindow(SaveRecord& record)
    : MenuWindow(kLineHeight, kFontSize),
      tutorial(record, SaveRecord::Tutorial::VillageMenu, AssetId::VillageMenuText),
      record_(record) {
  addRows({"ダンジョン", "倉庫", "ステータス"}, kX, kY);
}

VillageFirstMenuWindow::~VillageFirstMenuWindow() = default;

void VillageFirstMenuWindow::update() {
  tutorial.update(*this);
  MenuWindow::update();
}

void VillageFirstMenuWindow::onDecide(int, int choice) {
  switch (choice) {
    // Assigning child destroys any earlier child and builds a fresh window, so the barn reloads
    // from the record each time it opens.
    case kDungeon: child = std::make_unique<VillageDungeonMenuWindow>(record_); break;
    case kBarn: child = std::make_unique<VillageBarnMenuWindow>(record_); break;
    case kStatus: child = std::make_unique<StatusWindow>(); break;
    // Cancel, Menu and Fast do nothing: the village's menu stays.
    default: return;
  }
  child->open();
}

std::optional<AssetId> VillageFirstMenuWindow::takeDueTutorial() {
  // The menu's own tutorial comes first; a child's due tutorial waits for a later call.
  if (std::optional<AssetId> own = tutorial.takeDue()) return own;
  if (auto* dungeons = dynamic_cast<VillageDungeonMenuWindow*>(child.get())) return dungeons->tutorial.takeDue();
  if (auto* barn = dynamic_cast<VillageBarnMenuWindow*>(child.get())) return barn->tutorial.takeDue();
  return std::nullopt;
}

std::optional<VillageDungeonMenuWindow::Departure> VillageFirstMenuWindow::takeDeparture() {
  auto* dungeons = dynamic_cast<VillageDungeonMenuWindow*>(child.get());
  if (dungeons == nullptr) return std::nullopt;
  return dungeons->takeDeparture();
}

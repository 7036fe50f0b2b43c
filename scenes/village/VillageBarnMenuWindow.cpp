#include "scenes/village/VillageBarnMenuWindow.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "frame/ResourceCatalog.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "scenes/village/VillageBarnItemMenuWindow.h"
#include "world/heroine/Character.h"

namespace {

constexpr int kLineHeight = 32;
constexpr int kFontSize = 24;
constexpr int kX = 40;
constexpr int kY = 200;

CharacterBag& heroineBag() { return gameContext->world.player->bag; }

}  // namespace

VillageBarnMenuWindow::VillageBarnMenuWindow(SaveRecord& record)
    : MenuWindow(kLineHeight, kFontSize),
      tutorial(record, SaveRecord::Tutorial::Barn, AssetId::VillageBarnText),
      record_(record) {
  addRows({"預ける", "受け取る", "捨てる", "戻る"}, kX, kY);
  errorSound.load(resource(AssetId::ErrorSound));
  // A record that never had a barn has nothing in its barn area to read.
  if (record_.hasBarn()) {
    loadItemList(barn, record_.barn);
  } else {
    record_.setHasBarn(true);
  }
}

VillageBarnMenuWindow::~VillageBarnMenuWindow() {
  // An item list still open refers to the barn and the selection, which go
  // before the base would delete it.
  child.reset();
  // Deposits stop at what the area holds, so every item fits.
  saveItemList(barn, record_.barn);
  errorSound.unload();
}

void VillageBarnMenuWindow::update() {
  tutorial.update(*this);
  MenuWindow::update();
}

void VillageBarnMenuWindow::onDecide(int, int choice) {
  switch (choice) {
    case kDepositRow:
      operation = kDeposit;
      child = std::make_unique<VillageBarnItemMenuWindow>(selection, heroineBag().items);
      break;
    case kWithdrawRow:
      operation = kWithdraw;
      child = std::make_unique<VillageBarnItemMenuWindow>(selection, barn);
      break;
    case kDiscardRow:
      operation = kDiscard;
      child = std::make_unique<VillageBarnItemMenuWindow>(selection, barn);
      break;
    case kBackRow:
    case kMenuCancel: close(); return;
    // Menu and Fast do nothing.
    default: return;
  }
  child->open();
}

void VillageBarnMenuWindow::onChildClosed() {
  // The selection is left as it is; the next list empties it.
  switch (operation) {
    case kDeposit: deposit(); break;
    case kWithdraw: withdraw(); break;
    case kDiscard: discard(); break;
    default: break;
  }
}

// Each pass goes from the last chosen item down, so that taking one out of
// its list never moves one still to be visited.

void VillageBarnMenuWindow::deposit() {
  CharacterBag& bag = heroineBag();
  for (std::size_t n = selection.size(); n-- > 0;) {
    if (!selection[n] || n >= bag.items.size()) continue;
    // The barn area holds no more: an item stored beyond it would be lost
    // with the next save, so it stays in the bag, with the rest.
    if (barn.size() >= kBarnCapacity) {
      errorSound.play(platform::PlayKind::Once);
      return;
    }
    const int i = static_cast<int>(n);
    // A worn item is taken off first, with its line and sound.
    if (const int slot = bag.equippedSlotOf(i); slot != 0) bag.toggleEquip(i, slot);
    barn.push_back(bag.removeItem(i, false));
  }
}

void VillageBarnMenuWindow::withdraw() {
  CharacterBag& bag = heroineBag();
  bool firstMoved = true;
  for (std::size_t n = selection.size(); n-- > 0;) {
    if (!selection[n] || n >= barn.size()) continue;
    const auto at = barn.begin() + static_cast<std::ptrdiff_t>(n);
    // A full bag leaves this item and every one still to come in the barn.
    if (bag.addToBag(*at, firstMoved) != 0) return;
    barn.erase(at);
    firstMoved = false;
  }
}

void VillageBarnMenuWindow::discard() {
  for (std::size_t n = selection.size(); n-- > 0;) {
    if (selection[n] && n < barn.size()) barn.erase(barn.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

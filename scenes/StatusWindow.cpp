/*
 * Builds the heroine's status rows once, when the window is made, and draws them in a fixed frame
 * at (0, 40) while her portrait slides in from the right. Drawing has two phases, chosen by
 * openFrames. While the frame opens, only the frame shows, scaled by how far it has opened. After
 * that come the portrait, the full frame and the rows, with any child window last.
 */
#include "scenes/StatusWindow.h"

#include <cstddef>
#include <string>
#include <vector>

#include "frame/FontCache.h"
#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"
#include "platform/Platform.h"
#include "scenes/GameContext.h"
#include "world/heroine/Character.h"
#include "world/items/EquipItem.h"

namespace {

constexpr int kLineHeight = 20;
constexpr int kFontSize = 16;
constexpr int kX = 0;
constexpr int kY = 40;
constexpr int kWidth = 300;
constexpr int kRows = 8;
// Eight rows of 20 plus a 14-pixel margin: 8 * 20 + 14 = 174.
constexpr int kHeight = kRows * kLineHeight + 14;
constexpr int kTextX = 10;
constexpr int kTextY = 7;
// The portrait slides in over these steps once the frame is open.
constexpr int kSlideSteps = 16;
constexpr const char* kNone = "なし";

// The stats are shown as whole numbers, the fraction dropped.
std::string wholeNumber(double value) { return std::to_string(static_cast<int>(value)); }

}  // namespace

StatusWindow::StatusWindow() : MenuWindow(kLineHeight, kFontSize) {
  // Requires gameContext to hold a world with a player at the time the window is made.
  const Character& heroine = *gameContext->world.player;
  const CharacterBag& bag = heroine.bag;
  pages[0] = {
      "アレクシア",
      "ATK : " + wholeNumber(heroine.attackPower()),
      "DEF : " + wholeNumber(heroine.defence()),
      "SPD : " + wholeNumber(heroine.speed()),
      "EXP : " + std::to_string(heroine.totalExp),
      "NEXT : " + std::to_string(heroine.nextLevelExp),
      std::string("装備(剣):") + (bag.weapon != nullptr ? bag.weapon->name() : kNone),
      std::string("装備(盾):") + (bag.shield != nullptr ? bag.shield->name() : kNone),
  };
  frame.x = kX;
  frame.y = kY;
  frame.w = kWidth;
  frame.h = kHeight;
  portrait.load(resource(AssetId::AlexiaStanding));
}

StatusWindow::~StatusWindow() { portrait.unload(); }

void StatusWindow::draw(ScreenContext& screen) {
  if (openFrames < kAnimationSteps) {
    frame.draw(static_cast<float>(openFrames) / kAnimationSteps);
  } else {
    // Drawn before the frame, so the window covers it where they overlap.
    const int width = portrait.width();
    const int shown =
        openFrames < kAnimationSteps + kSlideSteps ? width * (openFrames - kAnimationSteps) / kSlideSteps : width;
    portrait.draw(screen.width - shown, 0, 1);
    frame.draw(1.0f);
    FontCache::select(fontSize);
    const int white = MakeScreenColor(255, 255, 255);
    const std::vector<std::string>& rows = pages[0];
    for (std::size_t i = 0; i < rows.size(); ++i) {
      DrawTextWithFont(frame.x + kTextX, frame.y + kLineHeight * static_cast<int>(i) + kTextY, rows[i].c_str(), white,
                       FontCache::currentFont());
    }
  }
  if (child) child->draw(screen);
}

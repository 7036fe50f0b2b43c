/*
 * Builds, steps and draws the game-over screen. The constructor scores the run and enters it into
 * the saved table once. Then one counter, frames, drives both update and draw: update counts it up
 * to kShownAt, when the retry line is written, and draw uses it to fade the picture in.
 */
#include "scenes/dungeon/GameOverScreen.h"

#include <algorithm>
#include <limits>
#include <string>

#include "frame/InputBase.h"
#include "frame/MessageWindow.h"
#include "frame/ResourceCatalog.h"
#include "frame/SaveData.h"
#include "platform/Platform.h"
#include "world/units/BattleUnit.h"

GameOverScreen::GameOverScreen(MessageWindow& messages, const BattleUnit& heroine, int floor, SaveRecord& record)
    : picture(resource(AssetId::GameOverPicture)), messages_(messages) {
  // Example: nextLevelExp 100, level 5, exp 30, floor 7 gives 500 + 700 + 30 = 1230.
  insertScore(record.scores, score(heroine.nextLevelExp, heroine.level, heroine.exp, floor));
  // Information mode keeps the window open; with no information line written
  // it shows the log, where the retry line will appear.
  messages_.showInfo();
  messages_.clearInfo();
}

GameOverScreen::~GameOverScreen() { messages_.hideInfo(); }

std::int32_t GameOverScreen::score(int nextLevelExp, int level, int exp, int floor) {
  const std::int64_t wide = std::int64_t{nextLevelExp} * level + std::int64_t{floor} * 100 + exp;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(wide, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

void GameOverScreen::insertScore(std::span<std::int32_t> table, std::int32_t score) {
  // Using >= puts a tie above the equal entry. Example: {900, 500, 100} with 500 gives {900, 500,
  // 500}, and 100 drops out.
  const auto place = std::find_if(table.begin(), table.end(), [score](std::int32_t entry) { return score >= entry; });
  if (place == table.end()) return;
  std::copy_backward(place, table.end() - 1, table.end());
  *place = score;
}

int GameOverScreen::update() {
  ++frames;
  // An early press jumps straight to kShownAt, so the retry line is written in this same step;
  // only a later press returns 1.
  if (frames > kLockedSteps && isTrigger(GameButton::Decide)) {
    if (frames >= kShownAt) return 1;
    frames = kShownAt;
  }
  if (frames == kShownAt) messages_.addLine(std::string(kRetryLine));
  return 0;
}

void GameOverScreen::draw() {
  if (frames < kShownAt) {
    // Example: at frame 150 the alpha is 150 * 255 / 300 = 127.
    SetBlendMode(platform::BlendMode::Alpha, frames * 255 / kShownAt);
  } else {
    SetBlendMode(platform::BlendMode::None, 255);
  }
  picture.draw(0, 0, 1);
}

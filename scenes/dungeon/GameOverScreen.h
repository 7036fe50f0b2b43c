// The game-over screen: made when the heroine falls, it enters the run's
// score into the saved top-ten table, fades the game-over picture in over
// the frozen floor, then offers the retry line in the message log and waits
// for Decide. The dungeon mode steps it, draws it between the floor and the
// message window, and deletes it once it reports that it is done.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "frame/DX_Texture.h"

class BattleUnit;
class MessageWindow;
struct SaveRecord;

class GameOverScreen {
 public:
  // Presses before this step are ignored, so a button still being hammered
  // in the fight does not skip the screen the moment it appears.
  static constexpr int kLockedSteps = 30;
  // The step from which the picture is opaque and the retry line shows.
  static constexpr int kShownAt = 300;
  static constexpr std::string_view kRetryLine = "決定ボタン(Z)：リトライ";

  // Enters the score of `heroine` on `floor` into `record`'s table and keeps
  // `messages` open on the log for as long as the screen exists; the window
  // must outlive the screen. Throws when the picture cannot be loaded,
  // before the table is touched.
  GameOverScreen(MessageWindow& messages, const BattleUnit& heroine, int floor, SaveRecord& record);
  // Lets the message window slide down.
  ~GameOverScreen();
  GameOverScreen(const GameOverScreen&) = delete;
  GameOverScreen& operator=(const GameOverScreen&) = delete;

  // One step, after the message window's: 1 once a fresh Decide press ends
  // the screen, else 0.
  int update();
  // The picture fading in, at (0, 0) with its black see-through.
  void draw();

  // nextLevelExp * level + floor * 100 + exp. Worked out in 64 bits: a
  // long-played heroine's product passes the 32-bit range, and a wrapped
  // score would land at the bottom of the table or fall out of it. The
  // result is held within the range a table entry stores.
  static std::int32_t score(int nextLevelExp, int level, int exp, int floor);
  // Puts `score` above the first entry it equals or beats, dropping the last
  // entry; a score below every entry leaves the table as it is.
  static void insertScore(std::span<std::int32_t> table, std::int32_t score);

  // Steps since the screen was made.
  int frames = 0;
  DX_Texture picture;

 private:
  MessageWindow& messages_;
};

// The dungeon mode: one visit to a dungeon. It makes the world objects of
// the game context that are missing, runs the floor cycle (build a floor,
// show its start event, play it, end it with a save, build the next), shows
// the game-over screen when the heroine falls, and leaves for the village
// after the last floor or, once the first dungeon is cleared, after a
// defeat. During play it steps the world in a fixed order under the update
// mask, lets the camera follow the heroine and turn on the two turn buttons,
// and draws the floor scene. While entered it is the world's host
// (IWorldHost).
#pragma once

#include <memory>
#include <string>

#include "frame/DX_Texture.h"
#include "scenes/IEventMode.h"
#include "scenes/dungeon/GameOverScreen.h"
#include "world/IWorldHost.h"
#include "world/units/BattleResources.h"

class FloorRenderer;
class ScreenContext;

class ModeDungeon : public IEventMode, public IWorldHost {
 public:
  // The numbers are shared with the world, which ends a floor by setting 1.
  enum DungeonState : int {
    FloorEnd = 1,
    NextFloor = 2,
    FloorStartEvent = 3,
    Play = 5,
    GameOver = 6,
    AfterGameOver = 7,
  };

  // Update-mask bits: while the mask is not 0, only the parts whose bit is
  // set step. 0x10 steps no part; it tells the effect pool that its focused
  // effect may run although the world is held.
  static constexpr int kPlayerMask = 0x01;
  static constexpr int kMonstersMask = 0x02;
  static constexpr int kFlyingItemsMask = 0x04;
  static constexpr int kFieldEffectsMask = 0x08;
  static constexpr int kFocusedEffectMask = 0x10;

  // Inert until the host enters it.
  explicit ModeDungeon(ScreenContext& screen);
  ~ModeDungeon() override;
  ModeDungeon(const ModeDungeon&) = delete;
  ModeDungeon& operator=(const ModeDungeon&) = delete;

  // One step; answers a ModeStackAction: FadeIn right after a floor was
  // built, FadeOut after an ordinary floor end, else Continue.
  int update() override;
  void draw() override;
  // Keeps every context object while entered.
  void markNeededContext() override;

  // ---- IWorldHost ----

  // The stairs or a boss's death: the next step ends the floor. A heroine
  // found fallen in this step ends no floor.
  void endFloor() override;
  void setUpdateMask(int bits) override { updateMask |= bits; }
  void clearUpdateMask(int bits) override { updateMask &= ~bits; }
  void openDungeonMenu() override;
  void closeMenuChain() override;
  // Opens the yes/no window; the asker has written the question already.
  void askYesNo(const std::string& question) override;
  // The yes/no window's row once it has closed; -1 while it is open or
  // before anything was asked on this floor.
  int yesNoAnswer() const override;
  void writeMessage(const std::string& line) override;
  void clearInfo() override;
  void setInfoLine(const std::string& text) override;

  // A floor has been built since the mode entered; nothing is drawn before.
  bool floorReady = false;
  int state = NextFloor;
  // Steps spent in the current state.
  int stateFrames = 0;
  // Which parts of the world step during play; 0 all.
  int updateMask = 0;
  DX_Texture background;
  // Only while the state is GameOver.
  std::unique_ptr<GameOverScreen> gameOverScreen;

 private:
  void onEnter() override;
  void onLeave() override;
  void setState(int next);
  void turnCamera();
  int endTheFloor();
  int buildNextFloor();
  int startTheFloor();
  int play();
  int runGameOver();
  int afterGameOver();
  // Steps the open yes/no window or menu, if any; true when one stepped.
  bool stepWindows();
  void stepWorld();

  ScreenContext& screen_;
  // A yes/no question was asked on this floor, so the window's row is an
  // answer.
  bool questionAsked_ = false;
  std::unique_ptr<FloorRenderer> renderer_;
  DX_Texture shadow_;
  BattleResources battle_;
};

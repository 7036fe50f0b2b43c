// The in-game host: the top-level mode of a game in progress. It keeps the
// stack of in-game modes (only the top updates, all draw bottom first), runs
// the fades between them, owns the game context they share and the in-game
// music, and returns to the title when the game proper ends.
#pragma once

#include <memory>
#include <vector>

#include "frame/DX_Se.h"
#include "frame/IGameMode.h"
#include "scenes/GameContext.h"
#include "scenes/IEventMode.h"

class ScreenContext;
struct ResourceEntry;

class ModeMainGame : public IGameMode {
 public:
  static constexpr int kFadeSteps = 30;
  enum FadeState : int { kFadingIn = 0, kFadingOut = 1, kNoFade = 2 };
  enum AfterFadeOut : int { kKeepTop = 0, kPopAndFadeIn = 1, kPop = 2 };

  explicit ModeMainGame(ScreenContext& screen);
  ~ModeMainGame() override;
  ModeMainGame(const ModeMainGame&) = delete;
  ModeMainGame& operator=(const ModeMainGame&) = delete;

  int update() override;
  void draw() override;

  // Puts `mode` on top and enters it, without a fade.
  void pushMode(std::unique_ptr<IEventMode> mode);
  // Puts `mode` directly below the top, not yet entered. The stack must not
  // be empty.
  void insertModeBelowTop(std::unique_ptr<IEventMode> mode);
  // As insertModeBelowTop, then fades out and pops the top once the screen
  // is dark, with no fade-in.
  void insertModeBelowTopAndFadeOut(std::unique_ptr<IEventMode> mode);
  // Starts a fade-out that does `after` once dark.
  void startFadeOut(AfterFadeOut after);
  // Starts a fade-in; a fade-out after it keeps the top.
  void startFadeIn();
  // Deletes the top; the mode below enters and becomes the top, and the
  // context objects it does not keep are deleted.
  void popMode();
  // Deletes every stacked mode, bottom first.
  void clearModes();
  // Deletes every context object no stacked mode keeps, then lets go of
  // every asset nobody holds.
  void releaseUnusedContext();
  // Starts `entry` as the looping in-game music, unless it already plays.
  void playBgm(const ResourceEntry& entry);

  ScreenContext& screen;
  int fadeState = kNoFade;
  int fadeFrames = 0;
  int maxStepsPerFrame = 2;
  DX_Bgm bgm;
  int afterFadeOut = kKeepTop;
  // Set by the event script that ends the game; acted on at the next update.
  bool quitToTitle = false;
  // Bottom first; the last is the top.
  std::vector<std::unique_ptr<IEventMode>> modes;

 private:
  void onEnter() override;
  void onLeave() override;
  void fillStackFromSave();
  void updateTopMode();
  void storePlayerIntoRecord();
  // Builds the title and switches to it; this mode is deleted once the
  // current update returns.
  void returnToTitle();

  std::unique_ptr<GameContext> context_;
};

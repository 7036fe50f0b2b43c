// The title card shown before a dungeon starts: the two pictures of the
// dungeon the save record names come in one after the other, stay, and fade
// out together over 200 steps, on the black screen the host clears (the
// modes stacked below have not entered yet and draw nothing). It ends early
// on a fresh Decide or while Menu is held, and the host then pops it without
// a fade.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "frame/DX_Texture.h"
#include "scenes/IEventMode.h"

class ScreenContext;

class ModeViewMapName : public IEventMode {
 public:
  // The steps the card runs when nobody skips it.
  static constexpr int kShownSteps = 200;

  // Inert until the host enters it.
  explicit ModeViewMapName(ScreenContext& screen);
  ~ModeViewMapName() override;
  ModeViewMapName(const ModeViewMapName&) = delete;
  ModeViewMapName& operator=(const ModeViewMapName&) = delete;

  // Pop once the card has run its steps, on a Decide pressed in this step
  // or while Menu is held; else one step on and Continue.
  int update() override;
  void draw() override;

  // Steps shown.
  int frames = 0;
  // The dungeon's name, then its subtitle; none while not entered, and none
  // for a location that is no dungeon.
  std::vector<std::unique_ptr<DX_Texture>> pictures;

 private:
  void onEnter() override;
  void onLeave() override;
  // Picture `index` centred on (x, y) at brightness `bright` (0-255 of the
  // base); kFull resets the brightness to the base.
  void drawPicture(std::size_t index, int x, int y, int bright);

  ScreenContext& screen_;
};

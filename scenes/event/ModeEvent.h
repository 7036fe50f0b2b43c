// An event scene: one script played over whatever lies below it on the
// in-game host's stack. When the script's first block has been shown to its
// end, the scene answers the result code it was made with, and the host
// pops it.
#pragma once

#include "scenes/IEventMode.h"
#include "scenes/event/EventScriptRunner.h"

class ScreenContext;
struct ResourceEntry;

class ModeEvent : public IEventMode {
 public:
  // A negative result code becomes FadeOutPopFadeIn. Inert until the host
  // enters it.
  ModeEvent(int resultCode, ScreenContext& screen, const ResourceEntry& entry);
  ~ModeEvent() override;
  ModeEvent(const ModeEvent&) = delete;
  ModeEvent& operator=(const ModeEvent&) = delete;

  // Continue, or the result code once the script has ended.
  int update() override;
  void draw() override;

  const int resultCode;
  const ResourceEntry& entry;
  int frames = 0;  // steps since entering
  EventScriptRunner runner;

 private:
  void onEnter() override;
  void onLeave() override;
};

/*
 * Wraps an EventScriptRunner as a stack mode. Entering resets the step count and opens the script,
 * and leaving closes the runner. update answers resultCode once the runner reports its end.
 */
#include "scenes/event/ModeEvent.h"

#include "frame/ResourceCatalog.h"
#include "frame/ScreenContext.h"

ModeEvent::ModeEvent(int code, ScreenContext& screen, const ResourceEntry& text)
    : resultCode(code < 0 ? ModeStackAction::FadeOutPopFadeIn : code), entry(text), runner(screen) {}

ModeEvent::~ModeEvent() { leave(); }

void ModeEvent::onEnter() {
  frames = 0;
  runner.open(entry);
}

void ModeEvent::onLeave() { runner.close(); }

int ModeEvent::update() {
  ++frames;
  return runner.update() ? resultCode : ModeStackAction::Continue;
}

void ModeEvent::draw() {
  // Before entering, the runner holds no script, so nothing is drawn.
  if (isEntered()) runner.draw();
}

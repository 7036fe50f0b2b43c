/*
 * Pass n of a window is due n × msPerFrame ms after the window's start, and each window of
 * intervalMs turns its pass and draw counts into per-second rates.
 */
#include "frame/FrameTimer.h"

#include "platform/Platform.h"

FrameTimer::FrameTimer(int now) : startTime(now) {}

bool FrameTimer::onTime(int now) const { return frames * msPerFrame - (now - startTime) > 0.0; }

void FrameTimer::wait() {
  int now = GetMillisecondCount();
  const int due = static_cast<int>(frames * msPerFrame);
  const int w = due - (now - startTime);
  if (w > 0) {
    WaitMilliseconds(w);
    // The clock is not read again: the window closes on the schedule's time.
    now += w;
  }
  closeWindowIfDue(now);
}

void FrameTimer::skipped(int now) { closeWindowIfDue(now); }

void FrameTimer::closeWindowIfDue(int now) {
  if (now - startTime < intervalMs) return;
  lastFrames = frames;
  lastDraws = draws;
  frames = 0;
  draws = 0;
  startTime = now;
  // For example, 30 passes in a 500 ms window give 30 × 1000 / 500 = 60.
  shownFps = lastFrames * 1000.0 / intervalMs;
  shownDps = lastDraws * 1000.0 / intervalMs;
}

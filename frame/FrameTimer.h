// Paces the main loop at 60 passes a second and measures the passes and the
// drawn passes of each 500 ms window for the rate display.
#pragma once

class FrameTimer {
 public:
  explicit FrameTimer(int now);

  // Whether a pass that may be skipped is on time or ahead of its schedule.
  bool onTime(int now) const;
  // After a drawn pass: sleeps until the pass is due, then closes the
  // measuring window if it has run out.
  void wait();
  // After a skipped pass: closes the window if it has run out, without waiting.
  void skipped(int now);

  int fps = 60;
  int intervalMs = 500;
  int frames = 0;
  int draws = 0;
  int lastFrames = 0;
  int lastDraws = 0;
  int startTime = 0;
  double msPerFrame = 1000.0 / 60.0;
  double shownFps = 60.0;
  double shownDps = 60.0;

 private:
  void closeWindowIfDue(int now);
};

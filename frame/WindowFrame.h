// The skinned box drawn under every window: a stretched background with edges
// and corners cut from a small skin sheet, drawn at any stage of its opening
// animation. The owner keeps the animation counter and hands in the fraction.
#pragma once

#include "frame/DX_Texture.h"

class WindowFrame {
 public:
  // Where the box lies at one stage of the animation.
  struct Span {
    int top;
    int height;
  };

  // Type 0 slides up from below its own bottom edge, type 1 grows out of its
  // horizontal centre line. Any other type throws std::invalid_argument.
  explicit WindowFrame(int type);
  // Type 0 at (0, y), w wide and 120 high.
  WindowFrame(int y, int w);
  virtual ~WindowFrame();
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // The box at opening fraction t: 0 closed, 1 fully open.
  void draw(float t);
  // The drawn top and height at fraction t.
  Span span(float t) const;

  int type = 0;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  DX_DivTexture skin;
  DX_Texture background;

 private:
  void load();
};

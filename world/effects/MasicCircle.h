// The magic circle that lies on the ground under the heroine while she reads
// a spell book, turning an eighth of a radian a frame. It grows to its full
// size over the grow time and stays, endless, until the heroine ends it by
// giving it a lifetime; then it grows on to twice its size and fades out.
#pragma once

#include "frame/DX_Texture.h"
#include "world/effects/Effect.h"

class MasicCircle : public Effect {
 public:
  MasicCircle(double x, double y);
  ~MasicCircle() override;

  void draw(ScreenContext& context) override;

  // The brightness drawn at: 512 while the reading goes on (full even while
  // the picture around is dimmed), then falling from 512 at the grow time to
  // 0 at the lifetime.
  int brightness() const;
  // f / G while growing, then 1; once ended 1 + (f - G) / (L - G).
  double scale() const;
  // An eighth of a radian a frame.
  double angle() const;

  DX_Texture picture;
  // The frame at which the circle reaches its full size; the heroine sets it
  // to the book's cast time, and to the current frame when she ends it.
  int growTime = 0;
};
